// The PostgreSQL driver's answer to the dialect's catalog questions
// (dialect/catalog.h), read from pg_catalog: an object name is a table or
// view as the server resolves it (OWNER.NAME is schema.name, a bare name
// follows the search path), its columns with the Oracle types that the
// driver's describe gives them; the dictionary names (dictionary.h) and
// DUAL; and a sequence name is one of the server's sequences. Rights are
// the server's to check when the statement runs: this catalog refuses
// nothing but names that do not resolve (ORA-00942, ORA-02289) and a
// sequence where a table must stand (ORA-02201).
#pragma once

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

class PgCatalog final : public dialect::Catalog {
 public:
  explicit PgCatalog(Session& s) : s_(s) {}

  Error find_object(const std::string& owner, const std::string& name, dialect::Access access,
                    dialect::ObjectInfo& object, std::vector<dialect::ColumnDef>& columns) override;
  Error find_sequence(const std::string& owner, const std::string& name, dialect::SequenceInfo& sequence) override;

 private:
  Session& s_;
};

// A name of the tree (upper case, or a quoted name as written) as a quoted
// PostgreSQL identifier: capitals fold to lower case.
std::string pg_identifier(const std::string& name);

}  // namespace kepla::engine::postgres
