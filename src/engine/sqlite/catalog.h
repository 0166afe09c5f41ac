// The engine's records of users, spaces and objects (tables, views,
// indexes, sequences, synonyms, and the dictionary views every user may
// read), as kept in the engine tables of a database file. It reads and
// writes records and resolves names as Oracle does; rights and statements
// are decided by the callers.
//
// What a binder (the translator today, the dialect's binder next) calls:
//   - resolve(user, owner, name) for every table, view or sequence name a
//     statement uses: it follows synonyms, so the object it returns is the
//     one whose storage name goes into the SQL; then the caller checks the
//     user's right to that object (its owner is the user, or the user is
//     DBA) and refuses writes to dictionary views.
//   - for seq.NEXTVAL and seq.CURRVAL: resolve the sequence name the same
//     way (Resolved::sequence), record it as a SequenceRef of the
//     statement, and write the call kepla_sequence(k) (sequence_use.h) in
//     the SQL, k the ref's index.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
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

// A sequence as created: NEXTVAL gives next_value, then next_value +
// increment, ... within [min_value, max_value]; past the end it starts
// again at min_value (ascending) or max_value (descending) when cycle is
// set, and fails otherwise. Values are exact integers of 64 bits; the
// bounds NOMAXVALUE and NOMINVALUE stand for Oracle's 10^27 and -10^26 and
// act as the largest and smallest such integer.
struct SequenceInfo {
  std::string owner, name;  // upper case
  std::int64_t increment = 1;
  std::int64_t min_value = 1;
  std::int64_t max_value = 0;
  bool no_max = false, no_min = false;  // NOMAXVALUE / NOMINVALUE
  bool cycle = false, order = false;
  std::int64_t cache = 20;  // 0: NOCACHE (kept for the dictionary only)
  std::int64_t next_value = 1;
  bool exhausted = false;  // the next value lies past the end
};

// A synonym: OWNER.NAME (owner "PUBLIC" for a public synonym) stands for
// TABLE_OWNER.TABLE_NAME.
struct SynonymInfo {
  std::string owner, name, table_owner, table_name;
};

// The owner of public synonyms; no user can have this name.
inline constexpr const char* kPublic = "PUBLIC";

// What a name in a statement stands for once synonyms are followed.
struct Resolved {
  enum class Kind { kObject, kSequence } kind = Kind::kObject;
  ObjectInfo object;      // kObject: a table, view or dictionary view
  SequenceInfo sequence;  // kSequence
  // The owner whose rights decide access (empty for a dictionary view).
  const std::string& owner() const { return kind == Kind::kObject ? object.owner : sequence.owner; }
};

// A sequence a statement uses through seq.NEXTVAL or seq.CURRVAL: the SQL
// calls kepla_sequence(k) for each of its references, k being its index in
// the statement's list, which gives the sequence's current value. When any
// reference is NEXTVAL, the value each row computes first calls
// kepla_sequence_row() before it, which advances the sequence, so that all
// references in the row give that value (as in Oracle, NEXTVAL advances
// once a row however often it is named; dialect/sequence_rows.h).
struct SequenceRef {
  std::string owner, name;
  bool next = false;  // some reference is NEXTVAL: each row advances it
};

struct UserInfo {
  int id = 0;
  std::string name;
  std::string password_hash;
  bool connect = false, resource = false, dba = false;
  // The rights generation when the record was read: a number that every
  // grant and revoke (of any user's rights) advances, in the transaction
  // of the change.
  std::int64_t generation = 0;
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
  // Adds or removes a space definition (the caller has checked the name).
  Error add_space(const std::string& name);
  Error remove_space(const std::string& name);
  // True when an object is stored in the space.
  bool space_in_use(const std::string& name);

  // Resolves [owner.]name as used by user, as Oracle does: an unqualified
  // name is the user's own table, view or sequence, else the user's
  // private synonym, else a dictionary view, else a public synonym;
  // OWNER.NAME is that owner's object or private synonym (or a dictionary
  // view when OWNER is a user; PUBLIC.NAME names nothing). Synonyms are
  // followed to what they name.
  // Indexes are never found. Errors: ORA-00942 when nothing has the name,
  // ORA-00980 when a synonym names nothing (any more), ORA-01775 for a
  // chain of synonyms that loops.
  Error resolve(const std::string& user, const std::string& owner, const std::string& name,
                Resolved& out);

  // True when owner already has an object, sequence or private synonym of
  // that name (one namespace, as in Oracle).
  bool name_used(const std::string& owner, const std::string& name);

  std::optional<SequenceInfo> find_sequence(const std::string& owner, const std::string& name);
  Error add_sequence(const SequenceInfo& sequence);
  Error remove_sequence(const std::string& owner, const std::string& name);
  // Gives the sequence's next value in value and records the one after it,
  // in the caller's transaction. ORA-08004 past the end without CYCLE,
  // ORA-02289 when the sequence is gone.
  Error advance_sequence(const std::string& owner, const std::string& name, std::int64_t& value);
  // Writes the next value and end state of sequence as given (a position
  // read before a rollback); a sequence dropped meanwhile is left alone.
  Error set_sequence_position(const SequenceInfo& sequence);

  std::optional<SynonymInfo> find_synonym(const std::string& owner, const std::string& name);
  Error add_synonym(const SynonymInfo& synonym);
  Error remove_synonym(const std::string& owner, const std::string& name);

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
  // The file's data version, which tells that: it changes with every
  // commit, by any connection.
  unsigned data_version() const;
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

  // Creates the user or changes its password hash (when hash is not empty)
  // and adds the rights given as true. Advances the rights generation.
  Error grant(const std::string& user, const std::string& hash, bool connect, bool resource, bool dba);
  // Takes away the rights given as true. Advances the rights generation.
  Error revoke(const std::string& user, bool connect, bool resource, bool dba);

 private:
  // The lookups every statement makes (a statement over a view reads its
  // text), and the write of every NEXTVAL.
  enum Lookup {
    kFindUser,
    kFindObject,
    kColumns,
    kViewText,
    kFindSequence,
    kFindSynonym,
    kSetSequence,
    kLookups
  };

  sqlite3* db_;
  std::array<KeptStatement, kLookups> kept_;
  // Columns read since the file's data version was kept_version_.
  std::map<std::string, std::vector<StoredColumn>> kept_columns_;
  unsigned kept_version_ = 0;
};

}  // namespace kepla::engine::sqlite
