// The snapshot of a view's rows that a logon keeps for reading the view in
// ROWID order (engine/driver.h, "A view's ROWIDs"): the view's rows as its
// query gave them when the snapshot was taken, numbered 1, 2, ... in that
// order. For a view over one table's rows it keeps each row's rowid in that
// table; for any other view it keeps the rows' values.
//
// It is taken lazily, in pieces: the view's query runs on a second
// connection to the database file of its own (so the logon's connection
// holds no read between two statements and sees the changes of others),
// and the rows are stored, a piece at a time as far as reads need them, in
// a TEMP table of that connection (on disk: memory stays bounded whatever
// the view's size). Until the query's last row is stored, that connection
// holds its read of the file open: the rows stored later come from the
// same moment as the first ones (others' changes go on meanwhile).
//
// The read is given up, and the snapshot ends at the rows stored so far,
// once no statement that reads it remains (open_statement and
// close_statement count them): a browser that is left holds nothing of
// the file.
//
// One snapshot per logon: taking one drops the one before, of whatever
// view. Not for use by two threads at once.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/sqlite/catalog.h"
#include "engine/sqlite/database.h"

namespace kepla::engine::sqlite {

class ViewSnapshot {
 public:
  ViewSnapshot() = default;
  ViewSnapshot(const ViewSnapshot&) = delete;
  ViewSnapshot& operator=(const ViewSnapshot&) = delete;
  ~ViewSnapshot();

  // Takes a new snapshot of view (a view of the database file at path),
  // whose visible columns are columns, for user (what USER gives in the
  // view's query). Stores its first piece. On failure no snapshot is held.
  Error take(const std::string& path, const std::string& user, const ObjectInfo& view,
             const std::vector<Catalog::StoredColumn>& columns);

  // A statement that reads snapshots is made, and one is finished with.
  void open_statement() { ++statements_; }
  void close_statement();

  // The view whose snapshot is held (object id), 0 when none.
  int view() const { return view_; }
  // Counts the snapshots taken: a statement prepared over the stored rows
  // is for the snapshot of this number only.
  unsigned generation() const { return generation_; }

  // Sets there to whether the snapshot has a row at position (from 1),
  // storing more of the view's rows as far as that one. The error of the
  // view's query (the snapshot is then dropped).
  Error reach(std::int64_t position, bool& there);

  // For a view over one table: sets rowid to the table rowid of the row at
  // position, or found to false when the snapshot has no such row.
  Error rowid_at(std::int64_t position, std::int64_t& rowid, bool& found);

  // For a view of rows without a table rowid: the connection that holds
  // the stored rows, and their table (of this snapshot only), with the
  // column kPositionColumn (the position) and the view's columns under
  // their names.
  sqlite3* rows_database() const { return db_ ? db_->handle() : nullptr; }
  std::string rows_table() const;

 private:
  // The rows stored at once: the first piece holds the browser's first
  // chunk of 200, the later ones more, so that few reads store them.
  static constexpr std::int64_t kFirstPiece = 200;
  static constexpr std::int64_t kPiece = 1000;

  Error open(const std::string& path);
  Error store_piece(std::int64_t rows);
  void drop();
  void finish_reader();

  std::unique_ptr<Database> db_;
  std::string path_;
  int view_ = 0;
  bool by_rowid_ = false;
  std::size_t columns_ = 0;
  unsigned generation_ = 0;
  std::int64_t stored_ = 0;
  bool complete_ = false;  // no more rows are stored
  int statements_ = 0;
  sqlite3_stmt* reader_ = nullptr;  // the view's query, until its last row
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;    // a stored rowid by position
};

}  // namespace kepla::engine::sqlite
