#include "engine/sqlite/view_snapshot.h"

#include "engine/sqlite/native_error.h"

namespace kepla::engine::sqlite {

namespace {

// The error of a call that returned rc on db, or none.
Error failed(sqlite3* db, int rc) {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return {};
  return oracle_error(db, rc);
}

}  // namespace

ViewSnapshot::~ViewSnapshot() { drop(); }

std::string ViewSnapshot::rows_table() const {
  return "temp." + quote_name("kepla:snapshot:" + std::to_string(generation_));
}

Error ViewSnapshot::open(const std::string& path) {
  if (db_ && path == path_) return {};
  // Statements belong to the old connection, so they are finalized before it is closed.
  drop();
  db_.reset();
  auto db = std::make_unique<Database>();
  if (Error e = db->open(path)) return e;
  // The stored rows go to a file of their own, with a small cache.
  if (Error e = db->exec("PRAGMA temp_store=FILE")) return e;
  if (Error e = db->exec("PRAGMA temp.cache_size=-2048")) return e;
  db_ = std::move(db);
  path_ = path;
  return {};
}

void ViewSnapshot::close_statement() {
  // When the count runs out the reader is closed early, and complete_ keeps reach() from stepping
  // it again: rows stored so far stay reachable, later positions count as absent.
  if (--statements_ > 0) return;
  finish_reader();
  complete_ = true;
}

void ViewSnapshot::finish_reader() {
  sqlite3_finalize(reader_);
  reader_ = nullptr;
}

void ViewSnapshot::drop() {
  finish_reader();
  sqlite3_finalize(insert_);
  sqlite3_finalize(find_);
  insert_ = find_ = nullptr;
  // Each snapshot has a table of its own generation, so one a failed drop
  // leaves behind is never read again and goes with the connection.
  if (view_ != 0 && db_) {
    (void)db_->exec(("DROP TABLE IF EXISTS " + rows_table()).c_str());
  }
  view_ = 0;
  stored_ = 0;
  complete_ = false;
}

Error ViewSnapshot::take(const std::string& path, const std::string& user, const ObjectInfo& view,
                         const std::vector<Catalog::StoredColumn>& columns) {
  if (Error e = open(path)) return e;
  drop();
  ++generation_;
  db_->set_user(user);
  by_rowid_ = view.hidden_rowid;
  columns_ = columns.size();
  std::string table = "CREATE TABLE " + rows_table() + " (" + quote_name(kPositionColumn) +
                      " INTEGER PRIMARY KEY";
  std::string read = "SELECT ";
  std::string insert = "INSERT INTO " + rows_table() + " VALUES (?1";
  if (by_rowid_) {
    table += ", rid INTEGER";
    read += quote_name(kHiddenRowid);
    insert += ", ?2";
  } else {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      table += ", " + quote_name(columns[c].name) + " " + columns[c].declared;
      read += (c ? ", " : "") + quote_name(columns[c].name);
      // ?1 is the position, so column 0 binds to ?2; two columns give VALUES (?1, ?2, ?3).
      insert += ", ?" + std::to_string(c + 2);
    }
  }
  table += ")";
  read += " FROM " + quote_name(view.storage);
  insert += ")";
  sqlite3* db = db_->handle();
  if (Error e = db_->exec(table.c_str())) return e;
  // Set once the table exists, so that drop() removes it if a later step fails.
  view_ = view.id;
  Error e = failed(db, sqlite3_prepare_v3(db, read.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &reader_, nullptr));
  if (!e) e = failed(db, sqlite3_prepare_v3(db, insert.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr));
  if (!e && by_rowid_) {
    const std::string find = "SELECT rid FROM " + rows_table() + " WHERE " +
                             quote_name(kPositionColumn) + " = ?1";
    e = failed(db, sqlite3_prepare_v3(db, find.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &find_, nullptr));
  }
  if (!e) e = store_piece(kFirstPiece);
  if (e) drop();
  return e;
}

// Stores the view's next rows (fewer at its end) in one transaction of the
// snapshot's connection.
Error ViewSnapshot::store_piece(std::int64_t rows) {
  sqlite3* db = db_->handle();
  if (Error e = db_->exec("BEGIN")) return e;
  Error e;
  std::int64_t stored = stored_;
  for (std::int64_t n = 0; n < rows && !e; ++n) {
    const int rc = sqlite3_step(reader_);
    if (rc == SQLITE_DONE) {
      complete_ = true;
      break;
    }
    if (rc != SQLITE_ROW) {
      e = failed(db, rc);
      break;
    }
    sqlite3_bind_int64(insert_, 1, stored + 1);
    if (by_rowid_) {
      sqlite3_bind_value(insert_, 2, sqlite3_column_value(reader_, 0));
    } else {
      for (std::size_t c = 0; c < columns_; ++c)
        sqlite3_bind_value(insert_, static_cast<int>(c + 2), sqlite3_column_value(reader_, static_cast<int>(c)));
    }
    e = failed(db, sqlite3_step(insert_));
    sqlite3_reset(insert_);
    if (!e) ++stored;
  }
  sqlite3_clear_bindings(insert_);
  if (!e) e = db_->exec("COMMIT");
  if (e) {
    // Every caller drops the snapshot on e, and with it this transaction's
    // table; a rollback the connection refuses changes nothing seen.
    (void)db_->exec("ROLLBACK");
    return e;
  }
  stored_ = stored;
  // The last row read ends the read of the file.
  if (complete_) finish_reader();
  return {};
}

// A position below 1 or past the view's end is no error, just not there: with 10 rows, position 11
// reads to the end and gives false.
Error ViewSnapshot::reach(std::int64_t position, bool& there) {
  there = false;
  if (view_ == 0 || position < 1) return {};
  while (stored_ < position && !complete_) {
    if (Error e = store_piece(kPiece)) {
      drop();
      return e;
    }
  }
  there = position <= stored_;
  return {};
}

Error ViewSnapshot::rowid_at(std::int64_t position, std::int64_t& rowid, bool& found) {
  found = false;
  if (Error e = reach(position, found)) return e;
  // Without find_ the snapshot holds column values, so no rowid can be given even for a stored
  // position.
  if (!found || !find_) {
    found = false;
    return {};
  }
  sqlite3_bind_int64(find_, 1, position);
  const int rc = sqlite3_step(find_);
  found = rc == SQLITE_ROW;
  if (found) rowid = sqlite3_column_int64(find_, 0);
  Error e = failed(db_->handle(), rc);
  sqlite3_reset(find_);
  return e;
}

}  // namespace kepla::engine::sqlite
