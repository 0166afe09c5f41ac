// The PostgreSQL driver's answer to the dialect's catalog questions
// (dialect/catalog.h), read from pg_catalog: an object name is a table or
// view as the server resolves it (OWNER.NAME is schema.name, a bare name
// follows the search path), its columns with the Oracle types that the
// driver's describe gives them; the dictionary names (dictionary.h) and
// DUAL; and a sequence name is one of the server's sequences. Rights are
// the server's to check when the statement runs: this catalog refuses
// nothing but names that do not resolve (ORA-00942, ORA-02289) and a
// sequence where a table must stand (ORA-02201). What it finds of tables
// and views may be kept in a session's cache (CatalogCache).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/dialect/catalog.h"
#include "engine/postgres/session.h"

namespace kepla::engine::postgres {

// What rendering needs of an object: how PostgreSQL names it.
struct PgObject final : dialect::DriverObject {
  std::string sql;  // "schema"."name", or the dictionary's sub-query
  bool dual = false;
};

// What rendering needs of a sequence: how PostgreSQL names it.
struct PgSequence final : dialect::DriverObject {
  std::string sql;  // "schema"."name"
};

// What the catalog found for one name.
struct CachedObject {
  dialect::ObjectInfo object;
  std::vector<dialect::ColumnDef> columns;
  // A relation: the name as to_regclass reads it, its oid and its version
  // (the transaction ids of its catalog rows) when it was found. Empty for
  // DUAL and the dictionary, which never change.
  std::string regclass, oid, version;
};

// The objects one session's catalog has found, so that a statement over
// names already seen costs no catalog round trip. An entry is only a
// guess: a statement read from cached relations carries a check that they
// are still what they were (check_sql), and the caller reads it again from
// the server when they are not. The caller clears it after the session's
// own DDL.
class CatalogCache {
 public:
  const CachedObject* find(const std::string& key) const;
  void keep(const std::string& key, CachedObject entry);
  void clear() { objects_.clear(); }

 private:
  std::map<std::string, CachedObject> objects_;
};

class PgCatalog final : public dialect::Catalog {
 public:
  // cache: the session's, or none (every name is looked up);
  // server_functions: whether a function the dialect does not know is
  // looked up among the server's (find_server_function), or unknown.
  explicit PgCatalog(Session& s, CatalogCache* cache = nullptr, bool server_functions = false)
      : s_(s), cache_(cache), server_functions_(server_functions) {}

  Error find_object(const std::string& owner, const std::string& name, dialect::Access access,
                    dialect::ObjectInfo& object, std::vector<dialect::ColumnDef>& columns) override;
  Error find_sequence(const std::string& owner, const std::string& name, dialect::SequenceInfo& sequence) override;
  // A function of the name as PostgreSQL folds it, visible on the role's
  // search path.
  Error find_server_function(const std::string& name, bool& found) override;

  // A query that answers one row, true when every relation answered from
  // the cache still resolves to the same relation in the same version;
  // empty when none was.
  std::string check_sql() const;

 private:
  Error look_up(const std::string& owner, const std::string& name, CachedObject& found);

  Session& s_;
  CatalogCache* cache_;
  bool server_functions_;
  std::vector<CachedObject> reused_;  // relations answered from the cache
};

// A name of the tree (upper case, or a quoted name as written) as a quoted
// PostgreSQL identifier: capitals fold to lower case.
std::string pg_identifier(const std::string& name);

}  // namespace kepla::engine::postgres
