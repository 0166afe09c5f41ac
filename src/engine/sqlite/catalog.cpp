/*
 * Reads and writes the engine's own catalog tables through SQLite, and turns a name used in a
 * statement into the object or sequence it stands for. Each database access goes through a
 * short-lived Query, which remembers the first failure, so callers chain binds and look at the
 * result once, in row() or run(). Frequent lookups borrow a prepared statement from the catalog's
 * slots, and each such Query must end before the same slot is used again. No method opens a
 * transaction: those that read and then write, or write several times, rely on the caller's.
 * Column lists are cached until the file's data version moves or an object is added or removed.
 */
#include "engine/sqlite/catalog.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/errors.h"
#include "engine/sqlite/database.h"
#include "engine/sqlite/native_error.h"

namespace kepla::engine::sqlite {

namespace {

// A prepared statement for one use: its own, finalized on scope exit, or a
// kept one, reset (ending its read) and cleared on scope exit.
class Query {
 public:
  // When preparing fails, st_ stays null and rc_ holds the error. Later binds on the null
  // statement fail too, but check() keeps this first code, so run() reports the real cause.
  Query(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
  // The slot still owns the statement. Two live Query objects on one slot would share its bindings
  // and cursor, so the first must be gone before a second is made.
  Query(sqlite3* db, KeptStatement& kept, const char* sql) : db_(db), kept_(true) {
    st_ = kept.get(db, sql);
    rc_ = st_ ? SQLITE_OK : sqlite3_errcode(db);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query() {
    if (!kept_) {
      sqlite3_finalize(st_);
    } else if (st_) {
      // Without the reset, a lookup that stopped at its first row would keep its read open as long
      // as the catalog lives. A reset leaves bindings in place, hence the separate clearing.
      sqlite3_reset(st_);
      sqlite3_clear_bindings(st_);
    }
  }
  // A bind that fails fails the query: row() finds nothing and run()
  // reports it.
  Query& bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as the "Y" and "N" strings
    // of add_sequence() may be bound.
    return check(sqlite3_bind_text64(st_, i, v.c_str(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  }
  Query& bind(int i, int v) { return check(sqlite3_bind_int(st_, i, v)); }
  Query& bind(int i, std::int64_t v) { return check(sqlite3_bind_int64(st_, i, v)); }
  Query& bind(int i, double v) { return check(sqlite3_bind_double(st_, i, v)); }
  Query& bind_null(int i) { return check(sqlite3_bind_null(st_, i)); }
  bool row() {
    // After SQLITE_DONE another step would start the statement over, so a finished query stays
    // finished. End of rows and failure both give false, which the find methods return as nothing
    // found.
    if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) return false;
    rc_ = sqlite3_step(st_);
    return rc_ == SQLITE_ROW;
  }
  // Runs to the end; the mapped failure, if any.
  Error run() {
    // One step completes an INSERT, UPDATE or DELETE that returns no rows. Matching no row also
    // ends in SQLITE_DONE, so removing or updating something absent counts as success.
    if (rc_ == SQLITE_OK) rc_ = sqlite3_step(st_);
    if (rc_ == SQLITE_DONE || rc_ == SQLITE_ROW) return {};
    return oracle_error(db_, rc_);
  }
  Query& check(int rc) {
    if (rc_ == SQLITE_OK && rc != SQLITE_OK) rc_ = rc;
    return *this;
  }
  std::string text(int i) {
    // SQLite's buffer lasts only until the next step or reset, so the text is copied out. A NULL
    // column reads as empty text.
    const unsigned char* t = sqlite3_column_text(st_, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  // A NULL column reads as 0, which find_object() and next_object_id() use as "no value".
  int integer(int i) { return sqlite3_column_int(st_, i); }
  std::int64_t integer64(int i) { return sqlite3_column_int64(st_, i); }
  bool is_integer(int i) { return sqlite3_column_type(st_, i) == SQLITE_INTEGER; }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  int rc_;
  bool kept_ = false;
};

// Advances the rights generation, in the transaction of the change.
Error advance_rights_generation(sqlite3* db) {
  return Query(db, "UPDATE kepla_rights_generation SET generation = generation + 1").run();
}

// The id serves as both object id and ROWID file number. Two names may share one storage, as SEQ
// and USER_SEQUENCES do, and still have different ids.
struct DictionaryView {
  const char* name;
  const char* storage;
  int id;
};
// The dictionary views by the names users know them by (SEQ and SYN are
// Oracle's short names of USER_SEQUENCES and USER_SYNONYMS). Their columns
// are in database.cpp.
constexpr std::array<DictionaryView, 13> kDictionary{{
    {"SYSUSERLIST", "kepla_dict_sysuserlist", 1},
    {"TABLE_AUDIT", "kepla_dict_table_audit", 2},
    {"SYSINDEXES", "kepla_dict_sysindexes", 3},
    {"SPACES", "kepla_dict_spaces", 4},
    {"VIEWS", "kepla_dict_views", 5},
    {"USER_SEQUENCES", "kepla_dict_user_sequences", 6},
    {"ALL_SEQUENCES", "kepla_dict_all_sequences", 7},
    {"SEQ", "kepla_dict_user_sequences", 8},
    {"USER_SYNONYMS", "kepla_dict_user_synonyms", 9},
    {"ALL_SYNONYMS", "kepla_dict_all_synonyms", 10},
    {"SYN", "kepla_dict_user_synonyms", 11},
    {"DBA_TABLESPACES", "kepla_dict_dba_tablespaces", 12},
    {"ALL_TABLES", "kepla_dict_all_tables", 13},
}};

// Synonyms followed before a chain counts as a loop.
constexpr int kMaxSynonymHops = 32;

// NOMAXVALUE and NOMINVALUE as the dictionary shows them.
constexpr double kNoMaxShown = 1e27;
// Both bounds lie outside the range of 64-bit integers and are bound as doubles, so
// find_sequence() can recognise them by the stored value not being an integer.
constexpr double kNoMinShown = -1e26;

// Any text other than VIEW or INDEX, including the empty text of a NULL, is taken as a table.
ObjectType type_of(std::string_view t) {
  if (t == "VIEW") return ObjectType::kView;
  if (t == "INDEX") return ObjectType::kIndex;
  return ObjectType::kTable;
}

// Reverses type_of() for the three types it returns; kDictionary would come out as TABLE.
const char* type_name(ObjectType t) {
  switch (t) {
    case ObjectType::kView: return "VIEW";
    case ObjectType::kIndex: return "INDEX";
    default: return "TABLE";
  }
}

}  // namespace

sqlite3_stmt* KeptStatement::get(sqlite3* db, const char* sql) {
  // The text matters only on the first successful call: afterwards the slot returns its statement
  // whatever sql or db is passed, so each slot must keep to one query and one handle.
  if (!st_) sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
  return st_;
}

std::optional<ObjectInfo> Catalog::find_object(const std::string& owner, const std::string& name) {
  Query q(db_, kept_[kFindObject],
          "SELECT objid, type, table_objid, rowid_file FROM kepla_objects WHERE owner = ?1 AND name = ?2");
  q.bind(1, owner).bind(2, name);
  if (!q.row()) return std::nullopt;
  ObjectInfo o;
  o.id = q.integer(0);
  o.owner = owner;
  o.name = name;
  o.type = type_of(q.text(1));
  o.table_id = q.integer(2);
  o.storage = owner + "." + name;
  int file = q.integer(3);
  // An empty rowid_file column means the object's own id. A table with id 100 gets file 100; a
  // view with id 101 and a stored 100 gets file 100 and, by the next line, a hidden rowid column.
  o.rowid_file = file ? file : o.id;
  o.hidden_rowid = o.type == ObjectType::kView && file != 0;
  return o;
}

// Needs no database read. The comparison is exact, so the name must already be upper case, and
// owner stays empty in the result.
std::optional<ObjectInfo> Catalog::find_dictionary(const std::string& name) {
  for (const DictionaryView& d : kDictionary) {
    if (name == d.name) {
      ObjectInfo o;
      o.id = d.id;
      o.name = name;
      o.type = ObjectType::kDictionary;
      o.storage = d.storage;
      o.rowid_file = d.id;
      return o;
    }
  }
  return std::nullopt;
}

Error Catalog::resolve(const std::string& user, const std::string& owner_given,
                       const std::string& name_given, Resolved& out) {
  // PUBLIC owns no object one could name: a public synonym is named alone.
  if (owner_given == kPublic) return make_error(kTableNotFound);
  // Copies, because each synonym followed replaces them. With user SCOTT and a private synonym E
  // for HR.EMP, the first pass looks up SCOTT.E and the second HR.EMP.
  std::string owner = owner_given, name = name_given;
  bool through_synonym = false;
  // The bound is inclusive: a chain of 32 synonyms still resolves, as the 33rd pass finds its
  // target, while a 33rd synonym ends the loop with kSynonymLoop.
  for (int hop = 0; hop <= kMaxSynonymHops; ++hop) {
    const std::string& schema = owner.empty() ? user : owner;
    // An index does not end the search; the name may still be found as a sequence or synonym.
    if (auto found = find_object(schema, name); found && found->type != ObjectType::kIndex) {
      out.kind = Resolved::Kind::kObject;
      out.object = *found;
      return {};
    }
    if (auto sequence = find_sequence(schema, name)) {
      out.kind = Resolved::Kind::kSequence;
      out.sequence = *sequence;
      return {};
    }
    std::optional<SynonymInfo> synonym = find_synonym(schema, name);
    if (!synonym) {
      // Tried after the schema's own names, so a user's table or private synonym hides a
      // dictionary view of the same name, and before public synonyms, which cannot hide one. The
      // owner is looked up only once the name is known to be a dictionary view.
      if (auto dictionary = find_dictionary(name);
          dictionary && (owner.empty() || find_user(owner))) {
        out.kind = Resolved::Kind::kObject;
        out.object = *dictionary;
        return {};
      }
      // Public synonyms stand in only for unqualified names.
      if (owner.empty()) synonym = find_synonym(kPublic, name);
    }
    // Once a synonym has been followed, the missing name is its target and not what the user
    // wrote, hence the different error.
    if (!synonym) return make_error(through_synonym ? kSynonymInvalid : kTableNotFound);
    through_synonym = true;
    owner = synonym->table_owner;
    name = synonym->table_name;
  }
  return make_error(kSynonymLoop);
}

// Unlike resolve(), this counts indexes, since find_object() returns them. Dictionary views do not
// count.
bool Catalog::name_used(const std::string& owner, const std::string& name) {
  return find_object(owner, name) || find_sequence(owner, name) || find_synonym(owner, name);
}

std::optional<SequenceInfo> Catalog::find_sequence(const std::string& owner,
                                                   const std::string& name) {
  Query q(db_, kept_[kFindSequence],
          "SELECT min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, "
          "last_number, exhausted "
          "FROM kepla_sequences WHERE owner = ?1 AND name = ?2");
  q.bind(1, owner).bind(2, name);
  if (!q.row()) return std::nullopt;
  SequenceInfo o;
  o.owner = owner;
  o.name = name;
  // A bound shown as 1E27 or -1E26 is NOMAXVALUE or NOMINVALUE.
  o.no_min = !q.is_integer(0);
  // The extreme integers let advance_sequence() compare against the bounds without a special case
  // for unbounded sequences.
  o.min_value = o.no_min ? INT64_MIN : q.integer64(0);
  o.no_max = !q.is_integer(1);
  o.max_value = o.no_max ? INT64_MAX : q.integer64(1);
  o.increment = q.integer64(2);
  o.cycle = q.text(3) == "Y";
  o.order = q.text(4) == "Y";
  o.cache = q.integer64(5);
  // The last_number column holds the value to hand out next, except when exhausted is set: then it
  // is the last value already given.
  o.next_value = q.integer64(6);
  o.exhausted = q.integer(7) != 0;
  return o;
}

// The exhausted column is not listed, so a new row takes that column's default and the field in o
// is not stored.
Error Catalog::add_sequence(const SequenceInfo& o) {
  Query q(db_,
          "INSERT INTO kepla_sequences(owner, name, min_value, max_value, increment_by, "
          "cycle_flag, order_flag, "
          "cache_size, last_number) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  q.bind(1, o.owner).bind(2, o.name);
  if (o.no_min)
    q.bind(3, kNoMinShown);
  else
    q.bind(3, o.min_value);
  if (o.no_max)
    q.bind(4, kNoMaxShown);
  else
    q.bind(4, o.max_value);
  q.bind(5, o.increment)
      .bind(6, std::string(o.cycle ? "Y" : "N"))
      .bind(7, std::string(o.order ? "Y" : "N"));
  q.bind(8, o.cache).bind(9, o.next_value);
  return q.run();
}

Error Catalog::remove_sequence(const std::string& owner, const std::string& name) {
  Query q(db_, "DELETE FROM kepla_sequences WHERE owner = ?1 AND name = ?2");
  q.bind(1, owner).bind(2, name);
  return q.run();
}

// Reads the position, hands it out and stores the following one. The caller's transaction must
// cover both steps, or two connections could be given the same value. value is set before the
// write, so it counts only when no error is returned.
Error Catalog::advance_sequence(const std::string& owner, const std::string& name,
                                std::int64_t& value) {
  std::optional<SequenceInfo> s = find_sequence(owner, name);
  if (!s) return make_error(kSequenceNotFound);
  // The end is noted when the last value is given, and acted on here, one call later. With
  // increment 5, maximum 12 and next value 11, one call gives 11 and marks the end, since 16 is
  // too high; the next call fails or cycles.
  if (s->exhausted) {
    if (!s->cycle) {
      const std::string which = owner + "." + name;
      if (s->increment > 0) return make_error(kSequenceExhausted, which);
      // The same error code covers both directions, so a descending sequence supplies its own
      // message about MINVALUE.
      return Error{kSequenceExhausted,
                   "ORA-08004: sequence " + which +
                       ".NEXTVAL goes below MINVALUE and cannot be instantiated"};
    }
    // A cycle restarts at the bound, not at the value the sequence was created with.
    s->next_value = s->increment > 0 ? s->min_value : s->max_value;
  }
  value = s->next_value;
  // The value after it, unless that lies past the end (or past what 64
  // bits hold, which is past the end too).
  std::int64_t after = 0;
  // The overflow test must come first: after an overflow, after holds a wrapped number that could
  // fall inside the bounds.
  bool exhausted = __builtin_add_overflow(value, s->increment, &after) || after > s->max_value ||
                   after < s->min_value;
  s->next_value = exhausted ? value : after;
  s->exhausted = exhausted;
  return set_sequence_position(*s);
}

Error Catalog::set_sequence_position(const SequenceInfo& sequence) {
  Query q(db_, kept_[kSetSequence],
          "UPDATE kepla_sequences SET last_number = ?3, exhausted = ?4 "
          "WHERE owner = ?1 AND name = ?2");
  q.bind(1, sequence.owner).bind(2, sequence.name).bind(3, sequence.next_value);
  q.bind(4, sequence.exhausted ? 1 : 0);
  return q.run();
}

// Returns the target as recorded without checking that it exists; resolve() finds that out on its
// next pass.
std::optional<SynonymInfo> Catalog::find_synonym(const std::string& owner,
                                                 const std::string& name) {
  Query q(db_, kept_[kFindSynonym],
          "SELECT table_owner, table_name FROM kepla_synonyms WHERE owner = ?1 AND name = ?2");
  q.bind(1, owner).bind(2, name);
  if (!q.row()) return std::nullopt;
  return SynonymInfo{owner, name, q.text(0), q.text(1)};
}

// Does not look whether the name is free among objects and sequences; name_used() answers that.
Error Catalog::add_synonym(const SynonymInfo& o) {
  Query q(
      db_,
      "INSERT INTO kepla_synonyms(owner, name, table_owner, table_name) VALUES (?1, ?2, ?3, ?4)");
  q.bind(1, o.owner).bind(2, o.name).bind(3, o.table_owner).bind(4, o.table_name);
  return q.run();
}

Error Catalog::remove_synonym(const std::string& owner, const std::string& name) {
  Query q(db_, "DELETE FROM kepla_synonyms WHERE owner = ?1 AND name = ?2");
  q.bind(1, owner).bind(2, name);
  return q.run();
}

std::optional<UserInfo> Catalog::find_user(const std::string& name) {
  // The generation is read in the same statement as the rights, so both come from one state of the
  // database. Separate queries could pair old rights with a newer generation.
  Query q(db_, kept_[kFindUser],
          "SELECT userid, username, password, connectauth, resourceauth, dbaauth, "
          "(SELECT generation FROM kepla_rights_generation) FROM kepla_users WHERE username = ?1");
  q.bind(1, name);
  if (!q.row()) return std::nullopt;
  UserInfo u;
  u.id = q.integer(0);
  u.name = q.text(1);
  u.password_hash = q.text(2);
  u.connect = q.text(3) == "Y";
  u.resource = q.text(4) == "Y";
  u.dba = q.text(5) == "Y";
  u.generation = q.integer64(6);
  return u;
}

bool Catalog::space_exists(const std::string& name) {
  Query q(db_, "SELECT 1 FROM kepla_spaces WHERE sname = ?1");
  q.bind(1, name);
  return q.row();
}

Error Catalog::add_space(const std::string& name) {
  Query q(db_, "INSERT INTO kepla_spaces(sname) VALUES (?1)");
  q.bind(1, name);
  return q.run();
}

Error Catalog::remove_space(const std::string& name) {
  Query q(db_, "DELETE FROM kepla_spaces WHERE sname = ?1");
  q.bind(1, name);
  return q.run();
}

bool Catalog::space_in_use(const std::string& name) {
  Query q(db_, "SELECT 1 FROM kepla_objects WHERE space = ?1 LIMIT 1");
  q.bind(1, name);
  return q.row();
}

unsigned Catalog::data_version() const {
  unsigned version = 0;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
  return version;
}

// The reference points into the cache: it survives the reading of other tables' columns, but not
// add_object(), remove_object() or a call made after the data version has changed. Copy the list
// to keep it longer.
const std::vector<Catalog::StoredColumn>& Catalog::columns(const std::string& storage) {
  const unsigned version = data_version();
  if (version != kept_version_) {
    kept_columns_.clear();
    kept_version_ = version;
  }
  if (auto kept = kept_columns_.find(storage); kept != kept_columns_.end()) return kept->second;
  // The entry is made before the query runs, so a name without columns is cached as an empty list.
  std::vector<StoredColumn>& out = kept_columns_[storage];
  Query q(db_, kept_[kColumns], "SELECT name, type, \"notnull\" FROM pragma_table_info(?1) ORDER BY cid");
  q.bind(1, storage);
  while (q.row()) {
    StoredColumn c{q.text(0), q.text(1), q.integer(2) != 0};
    if (c.name != kHiddenRowid) out.push_back(std::move(c));
  }
  return out;
}

std::string Catalog::view_text(int id) {
  Query q(db_, kept_[kViewText], "SELECT viewtext FROM kepla_objects WHERE objid = ?1 AND type = 'VIEW'");
  q.bind(1, id);
  return q.row() ? q.text(0) : std::string();
}

// The id is not reserved, so the caller must insert the object in the same transaction.
Error Catalog::next_object_id(int& id) {
  Query q(db_, "SELECT max(objid) FROM kepla_objects");
  id = kFirstObjectId;
  // max() over an empty table still gives one row, holding NULL; it reads as 0 and leaves the
  // first id in place.
  if (q.row() && q.integer(0) >= kFirstObjectId) id = q.integer(0) + 1;
  if (id <= kMaxObjectId) return {};
  // The highest id is taken: look for a gap left by a dropped object.
  Query gap(db_,
            "SELECT a.objid + 1 FROM kepla_objects AS a WHERE a.objid + 1 <= 65535 AND NOT EXISTS "
            "(SELECT 1 FROM kepla_objects AS b WHERE b.objid = a.objid + 1) LIMIT 1");
  // With ids 100, 101 and 103 present, 101 + 1 is free and 102 is returned. The query writes its
  // upper limit as a literal, so a change to kMaxObjectId must be made there too.
  if (gap.row()) {
    id = gap.integer(0);
    return {};
  }
  return make_error(kTooManyObjects, "SYSTEM");
}

Error Catalog::add_object(const ObjectInfo& object, const std::string& space, const std::string& uniqueness,
                          const std::string& view_text) {
  // The data version moves only on commit, so a change inside an open transaction has to empty the
  // cache itself.
  kept_columns_.clear();
  Query q(db_,
          "INSERT INTO kepla_objects(objid, owner, name, type, space, table_objid, uniqueness, rowid_file, "
          "viewtext) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  q.bind(1, object.id).bind(2, object.owner).bind(3, object.name).bind(4, std::string(type_name(object.type)));
  if (space.empty()) q.bind_null(5); else q.bind(5, space);
  if (object.table_id) q.bind(6, object.table_id); else q.bind_null(6);
  if (uniqueness.empty()) q.bind_null(7); else q.bind(7, uniqueness);
  // Stored only for views with a hidden rowid column; find_object() reads the NULL of other
  // objects as "use its own id".
  if (object.hidden_rowid) q.bind(8, object.rowid_file); else q.bind_null(8);
  if (object.type == ObjectType::kView) q.bind(9, view_text); else q.bind_null(9);
  return q.run();
}

Error Catalog::add_index_column(int index_id, int position, const std::string& column,
                                const std::string& order) {
  // No columns are named, so the values must stay in the order of the table's columns.
  Query q(db_, "INSERT INTO kepla_index_columns VALUES (?1, ?2, ?3, ?4)");
  q.bind(1, index_id).bind(2, position).bind(3, column).bind(4, order);
  return q.run();
}

Error Catalog::remove_object(const ObjectInfo& object) {
  kept_columns_.clear();
  {
    // Index columns go first, because the subquery finds a table's indexes through their rows in
    // kepla_objects. For table 100 with index 101, deleting those rows first would strand the
    // columns of 101.
    Query q(db_,
            "DELETE FROM kepla_index_columns WHERE objid = ?1 OR objid IN "
            "(SELECT objid FROM kepla_objects WHERE type = 'INDEX' AND table_objid = ?1)");
    q.bind(1, object.id);
    if (Error e = q.run()) return e;
  }
  Query q(db_, "DELETE FROM kepla_objects WHERE objid = ?1 OR (type = 'INDEX' AND table_objid = ?1)");
  q.bind(1, object.id);
  return q.run();
}

Error Catalog::grant(const std::string& user, const std::string& hash, bool connect, bool resource, bool dba) {
  if (!hash.empty()) {
    // An existing user gets only a new password and keeps all rights; a new one starts with the
    // column defaults until the UPDATE below. Without a hash no user is created, and an unknown
    // name changes nothing.
    Query q(db_,
            "INSERT INTO kepla_users(username, password) VALUES (?1, ?2) "
            "ON CONFLICT(username) DO UPDATE SET password = excluded.password");
    q.bind(1, user).bind(2, hash);
    if (Error e = q.run()) return e;
  }
  Query q(db_,
          "UPDATE kepla_users SET connectauth = CASE WHEN ?2 THEN 'Y' ELSE connectauth END, "
          "resourceauth = CASE WHEN ?3 THEN 'Y' ELSE resourceauth END, "
          "dbaauth = CASE WHEN ?4 THEN 'Y' ELSE dbaauth END WHERE username = ?1");
  q.bind(1, user).bind(2, connect ? 1 : 0).bind(3, resource ? 1 : 0).bind(4, dba ? 1 : 0);
  if (Error e = q.run()) return e;
  // Reached only after the writes above succeed. The caller's transaction must hold them all, so
  // that no reader sees new rights under the old generation.
  return advance_rights_generation(db_);
}

Error Catalog::revoke(const std::string& user, bool connect, bool resource, bool dba) {
  Query q(db_,
          "UPDATE kepla_users SET connectauth = CASE WHEN ?2 THEN 'N' ELSE connectauth END, "
          "resourceauth = CASE WHEN ?3 THEN 'N' ELSE resourceauth END, "
          "dbaauth = CASE WHEN ?4 THEN 'N' ELSE dbaauth END WHERE username = ?1");
  // A false flag leaves its column as it was: with only resource true, resourceauth becomes N
  // while the other two rights and the password stay.
  q.bind(1, user).bind(2, connect ? 1 : 0).bind(3, resource ? 1 : 0).bind(4, dba ? 1 : 0);
  if (Error e = q.run()) return e;
  return advance_rights_generation(db_);
}

}  // namespace kepla::engine::sqlite
