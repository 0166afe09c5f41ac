// The engine's records of users, spaces and objects (tables, views,
// indexes, and the dictionary views every user may read), as kept in the
// engine tables of a database file. It reads and writes records; rights
// and statements are decided by the callers.
#pragma once

#include <sqlite3.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/driver.h"

namespace kepla::engine::sqlite {

enum class ObjectType { kTable, kView, kIndex, kDictionary };

struct ObjectInfo {
  int id = 0;              // object id, the file number of its ROWIDs
  std::string owner;       // upper case; empty for dictionary views
  std::string name;        // upper case
  ObjectType type = ObjectType::kTable;
  std::string storage;     // the SQLite name, unquoted ("SCOTT.EMP")
  // Where its rows' ROWIDs come from: a table's own rowid (file = id); a
  // view over one table carries that table's rowid in its hidden column
  // (file = the table's id); other views and dictionary views number their
  // rows by position (file = id).
  int rowid_file = 0;
  bool hidden_rowid = false;
  int table_id = 0;        // indexes: the indexed table
};

struct UserInfo {
  int id = 0;
  std::string name;
  std::string password_hash;
  bool connect = false, resource = false, dba = false;
};

// The hidden view column that carries the base table's rowid.
inline constexpr const char* kHiddenRowid = "kepla:rowid";
// The column that numbers the rows of a positional view.
inline constexpr const char* kPositionColumn = "kepla:pos";

// A statement prepared once and kept for reuse; finalized on destruction.
// Move-only.
class KeptStatement {
 public:
  KeptStatement() = default;
  KeptStatement(KeptStatement&& other) noexcept : st_(std::exchange(other.st_, nullptr)) {}
  KeptStatement& operator=(KeptStatement&& other) noexcept {
    std::swap(st_, other.st_);
    return *this;
  }
  ~KeptStatement() { sqlite3_finalize(st_); }

  // The statement for sql on db, prepared on first use (null when it cannot
  // be prepared; the next call tries again). The caller resets it after use.
  sqlite3_stmt* get(sqlite3* db, const char* sql);

 private:
  sqlite3_stmt* st_ = nullptr;
};

// The catalog keeps its frequent lookups prepared, so it is move-only and
// must not outlive its database handle.
class Catalog {
 public:
  explicit Catalog(sqlite3* db) : db_(db) {}

  // The object OWNER.NAME (names upper case), or nothing.
  std::optional<ObjectInfo> find_object(const std::string& owner, const std::string& name);
  // The dictionary view of that name (SYSUSERLIST, ...), or nothing.
  static std::optional<ObjectInfo> find_dictionary(const std::string& name);
  std::optional<UserInfo> find_user(const std::string& name);
  bool space_exists(const std::string& name);

  // The visible columns of a stored table or view, in order: name, declared
  // type as SQLite keeps it ("CHAR(10)", "NUMBER(7,2)", "DATE", or empty
  // for an expression column of a view) and whether NOT NULL.
  struct StoredColumn {
    std::string name;
    std::string declared;
    bool not_null = false;
  };
  // The columns are kept from one call to the next while the file has not
  // changed (no commit by any connection, no object added or removed).
  const std::vector<StoredColumn>& columns(const std::string& storage);
  // The query text of the view with object id id, as typed; empty when
  // there is none.
  std::string view_text(int id);

  // A free object id in id; ORA error when none is left.
  Error next_object_id(int& id);

  // Records a new object; returns the failure mapped.
  Error add_object(const ObjectInfo& object, const std::string& space, const std::string& uniqueness,
                   const std::string& view_text);
  Error add_index_column(int index_id, int position, const std::string& column, const std::string& order);
  // Removes the object's records (and an index's columns, and a table's
  // indexes' records).
  Error remove_object(const ObjectInfo& object);
  // Storage names of a table's indexes.
  std::vector<std::string> index_storages(int table_id);

  // Creates the user or changes its password hash (when hash is not empty)
  // and adds the rights given as true.
  Error grant(const std::string& user, const std::string& hash, bool connect, bool resource, bool dba);
  // Takes away the rights given as true.
  Error revoke(const std::string& user, bool connect, bool resource, bool dba);

 private:
  // The lookups every statement makes.
  enum Lookup { kFindUser, kFindObject, kColumns, kLookups };

  sqlite3* db_;
  std::array<KeptStatement, kLookups> kept_;
  // Columns read since the file's data version was kept_version_.
  std::map<std::string, std::vector<StoredColumn>> kept_columns_;
  unsigned kept_version_ = 0;
};

}  // namespace kepla::engine::sqlite
