// The rows of one table or view as the grid's row source: the table data
// browser's way of reaching row i without holding the table.
//
// It reads the table's ROWIDs in ROWID order, 200 at a time (a chunk:
// chunk q holds rows 200(q-1)+1 to 200q), keeps the current chunk and the
// first ROWID of every chunk read so far (18 bytes a chunk: about 90 kB for
// 1,000,000 rows), and reads each row it is asked for by its ROWID on
// cursor "SEL_CURS". A chunk is read on cursor "LOC_CURS" from its first
// ROWID (up to the next chunk's first ROWID when that is known), and the
// next unread chunk from the last ROWID of the one before, so a move costs
// the same at any row number: nothing is read again from the first row.
// Every chunk read ends its statement, so no read holds the database
// between two keys and the changes of other processes are seen.
//
// Once the operator asks for the last rows (expect_far_end), they are
// reached as cheaply as the first: the chunks counted from the far end
// (tail chunk k holds rows N-200k-199 to N-200k of the N counted) are read
// in descending ROWID order, the first from the table's last ROWID and each
// further one from the smallest ROWID of the one before, and the largest
// ROWID of each tail chunk is kept. A row is then read through whichever
// side reaches it with fewer new chunks, so the last row costs one chunk
// read and a row near it a few. A view has no descending read (its
// snapshot is read forward): its rows are all reached from the first. The
// tail chunks are numbered from the count: when the count follows rows
// deleted by others (the ROWIDs from either side end early), they are
// numbered and read again.
//
// Rows deleted by others while browsing: a row whose ROWID no longer finds
// it is gone (RowRead::gone); when the ROWIDs end before the counted total,
// the total becomes the rows there are; rows that exist stay reachable by
// their numbers. Rows added by others are not noticed.
//
// A view is read the same way: its ROWIDs in ROWID order are the
// positions of its rows in the order its query gives, in a snapshot the
// server takes at the first chunk's read (engine/driver.h, "A view's
// ROWIDs"), so a move in a view, back into an earlier chunk too, costs
// what it costs in a table. Where the server can tell (the embedded
// engine, for a view over one table's rows), a row deleted or changed out
// of the view is gone as a table's is; otherwise the rows show as the
// snapshot took them.
//
// A failed row or chunk read (a table dropped by another session, a server
// that went away) reports the row past the end, changes nothing, and is
// kept: keep_failure() hands the first one to the caller, which shows it
// and leaves the grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen/row_source.h"
#include "value/value.h"

namespace kepla::browse {

// A column of the browsed table as described: name (20 characters), data
// length and type letter (C, N, D, R, M; others show nothing).
struct BrowsedColumn {
  std::string name;
  long size = 0;
  std::string letter;
};

// The most characters of a LONG value that whole_value reads.
inline constexpr std::size_t kWholeWidth = 65536;

class RowBrowserSource final : public screen::RowSource {
 public:
  // Over table (a qualified name the server accepts) with its described
  // columns and its counted rows (at least 1); LONG columns are
  // long_width wide. Requires a logon; opens "SEL_CURS" (closed by the
  // destructor). No chunk is read before the first read_row.
  RowBrowserSource(std::string table, std::vector<BrowsedColumn> columns, std::int64_t total, int long_width);
  ~RowBrowserSource() override;
  RowBrowserSource(const RowBrowserSource&) = delete;
  RowBrowserSource& operator=(const RowBrowserSource&) = delete;

  std::size_t column_count() const override { return columns_.size(); }
  // Heading: the trimmed name cut to 20 columns (whole characters); width:
  // 10 for "N", 8 for "D", the long width for "M", else the data length;
  // "M" and a "C" wider than 40 are fitted to the first page (fit_most 40).
  screen::SourceColumn column(std::size_t c) const override;
  std::int64_t row_count() const override { return total_; }
  bool count_final() const override { return true; }
  // Row `row`'s cells: texts as fetched for "C", "R" and "M", numbers for
  // "N" (a NULL number as the empty text), dates for "D". A row that holds
  // a number beyond NUMBER's range has the error's text (ORA-01426) as its
  // first cell and empty texts for the others.
  screen::RowRead read_row(std::int64_t row, std::vector<value::Value>& cells) override;
  // When a read has failed since the last call: puts the first failure
  // into the access layer's error state (O_ERRWRITE) for KEP_ERROR and
  // returns true. Otherwise false.
  bool keep_failure();
  bool has_failed() const override { return failure_code_ != 0; }
  void expect_far_end() override { far_end_ = true; }
  // A LONG cell's value read again by the row's ROWID on cursor
  // "VAL_CURS" (closed again), up to kWholeWidth characters; any other
  // cell as read_row gives it. The empty text when the row is not there.
  value::Value whole_value(std::int64_t row, std::size_t column) override;
  // On the server, with Esc breaking its work: the first ROWID after (or
  // before) row from's in ROWID order whose "C" or "M" columns have one
  // LIKE the text (its "%", "_" and "\" taken as they are), then round;
  // the row's number is the count of the ROWIDs before it, plus one, and
  // the tail chunk that holds it becomes known, so the rows about it are
  // reached at once. A view is not searched (unsupported): its ROWIDs
  // carry no order a condition keeps.
  screen::Found find(std::int64_t from, std::string_view text, bool forward, std::int64_t& row) override;
  // The rows in the order of a "C", "N" or "D" column (ties in ROWID
  // order), or in ROWID order again: chunks are then read as keyset reads
  // of that order, bounded by their rows' ROWIDs; the rows from the far end
  // and the server's search are for ROWID order only (End walks, a search
  // reads row by row).
  bool sort_by(std::size_t column, screen::Order order) override;
  // SELECT * FROM the table, in the order shown, through lists/csv_export.h.
  screen::Exported export_rows(const std::string& path, const std::function<bool(std::int64_t)>& progress,
                               std::int64_t& rows, std::string& message) override;

 private:
  std::string rowid_statement(std::string_view op, bool upper) const;
  std::string order_clause() const;
  screen::RowRead locate(std::int64_t row);
  bool is_view();
  bool first_rowid(const std::string& statement, const std::string& anchor, const std::string& pattern,
                   std::string& found);
  void anchor_tail(std::int64_t row, const std::string& rowid);
  screen::RowRead load_chunk(std::int64_t chunk);
  screen::RowRead load_tail_chunk(std::int64_t chunk);
  bool read_known_tail(std::int64_t chunk);
  bool read_next_tail(std::int64_t chunk);
  std::int64_t nearest_tail(std::int64_t chunk) const;
  bool tail_reaches(std::int64_t row) const;
  screen::RowRead read_next_chunk();
  bool read_chunk(const std::string& statement, const std::string* from, const std::string* to);
  void chunk_ends_at(std::int64_t chunk, std::int64_t rows);
  void convert(std::vector<value::Value>& cells);
  bool failed();

  const std::string table_;
  const std::vector<BrowsedColumn> columns_;
  std::int64_t total_;
  const int long_width_;
  // Chunk number held in A_ROWLOC (0: none) and how many ROWIDs it holds.
  std::int64_t loaded_chunk_ = 0;
  std::int64_t loaded_rows_ = 0;
  std::vector<std::string> chunk_starts_;  // first ROWID of chunk q at q-1
  double failure_code_ = 0;  // the first failed read's error, 0: none
  std::string failure_text_;
  // Tail chunk k (from 0) held in A_ROWLOC, -1: none (a chunk from the first
  // row is held, or nothing), and whether it is held in ascending order.
  // The largest ROWID of the tail chunks known, by k, read while the count
  // was tail_total_; whether the table has descending reads.
  std::int64_t loaded_tail_ = -1;
  bool loaded_up_ = false;
  std::map<std::int64_t, std::string> tail_starts_;
  std::int64_t tail_total_ = 0;
  bool tail_readable_ = true;
  // The column (from 0) whose order the rows are read in, -1: ROWID order.
  int sort_column_ = -1;
  bool sort_descending_ = false;
  // Whether the object is a view, once asked (-1: not yet).
  int view_ = -1;
  bool far_end_ = false;
  value::Value A_ROWLOC;
  value::Value A_ROWID;
  value::Value A_ROWTO;
  value::Value M_FLDUP;
  value::Value F_NUMB1;
  value::Value F_DATE;
};

}  // namespace kepla::browse
