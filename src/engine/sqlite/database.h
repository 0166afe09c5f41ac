// The embedded engine's database file: opening it with the settings every
// connection needs (WAL, full sync, busy timeout, no double-quoted strings,
// the engine's SQL functions), and creating the engine's own tables and the
// dictionary views in a new file. It knows nothing of users' statements.
//
// Storage names: an object OWNER.NAME lives in SQLite as the table, view or
// index named exactly "OWNER.NAME" (quoted); identifiers never contain a
// dot, so no user object can take the name of an engine table
// ("kepla_users", ...) or dictionary view ("kepla_dict_...").
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine::sqlite {

// Owns one sqlite3 handle; closes it on destruction.
class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Opens (creating when missing) the file at path with the connection
  // settings; the engine tables are not touched. The directory must exist.
  // A file it creates has 64 KB pages; an existing file keeps its own.
  // Reads go through the page cache, never a memory map.
  Error open(const std::string& path);

  sqlite3* handle() const { return db_; }

  // The user name that kepla_user() returns in SQL (the logged-on user).
  void set_user(const std::string& user) { user_ = user; }
  const std::string& user() const { return user_; }

  // Runs sql (no results) and maps a failure.
  Error exec(const char* sql);

  // True when the engine's tables exist in the file.
  bool initialised();

  // Creates the engine tables and dictionary views. Requires an open write
  // transaction and a file without them.
  Error create_engine_tables();

  // True when the file has the tables and views added since the first
  // KEPLA (the sequence and synonym tables and views, the rights
  // generation, the views of spaces and tables); a file made by an earlier
  // KEPLA lacks some of them.
  bool has_later_tables();
  // Adds them (doing nothing where they exist). Requires an open write
  // transaction.
  Error add_later_tables();

 private:
  sqlite3* db_ = nullptr;
  std::string user_;
};

// The quoted SQLite identifier for a name ("SCOTT.EMP" -> "\"SCOTT.EMP\"").
std::string quote_name(std::string_view name);
// The quoted SQL literal for a text.
std::string quote_text(std::string_view text);

// The SQLite rowid that block and row of a ROWID stand for, and back.
inline std::int64_t rowid_of(RowAddress a) {
  return (static_cast<std::int64_t>(a.block) << 16) | a.row;
}
inline RowAddress address_of(std::int64_t rowid, std::uint16_t file) {
  return RowAddress{static_cast<std::uint32_t>(rowid >> 16), static_cast<std::uint16_t>(rowid & 0xFFFF), file};
}

// Object ids (ROWID file numbers) of the dictionary views; user objects
// get ids from kFirstObjectId on.
inline constexpr int kFirstObjectId = 16;
inline constexpr int kMaxObjectId = 0xFFFF;

}  // namespace kepla::engine::sqlite
