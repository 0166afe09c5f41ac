#include "engine/postgres/dialect_catalog.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/errors.h"
#include "engine/postgres/dictionary.h"
#include "engine/postgres/values.h"

namespace kepla::engine::postgres {

std::string pg_identifier(const std::string& name) {
  const bool capitals =
      std::none_of(name.begin(), name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += capitals ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
  }
  return out + "\"";
}

namespace {

dialect::Type oracle_type(const ColumnInfo& c) {
  switch (c.type) {
    case 2: return dialect::Type{dialect::TypeKind::kNumber, 0, c.precision, c.scale};
    case 8: return dialect::Type::of(dialect::TypeKind::kLong);
    case 11: return dialect::Type::of(dialect::TypeKind::kRowid);
    case 12: return dialect::Type::of(dialect::TypeKind::kDate);
    default: return dialect::Type::of(dialect::TypeKind::kChar, c.size);
  }
}

// The columns of what sql reads, as the driver's describe gives them.
Error describe_columns(Session& s, const std::string& sql, std::vector<dialect::ColumnDef>& columns) {
  Result res;
  if (Error e = s.run("SELECT * FROM " + sql + " AS d LIMIT 0", {}, &res)) return e;
  for (int i = 0; i < PQnfields(res.get()); ++i) {
    const ColumnInfo c = describe_column(res.get(), i);
    columns.push_back(dialect::ColumnDef{c.name, oracle_type(c), true});
  }
  return {};
}

// The relation owner.name (owner empty: on the search path) resolves to:
// one row of its schema, name and kind, or none.
Error find_relation(Session& s, const std::string& owner, const std::string& name, Result& res) {
  const std::string qualified = (owner.empty() ? "" : pg_identifier(owner) + ".") + pg_identifier(name);
  return s.run("SELECT n.nspname, c.relname, c.relkind FROM pg_catalog.pg_class c "
               "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = to_regclass($1)",
               {qualified.c_str()}, &res);
}

// "schema"."name" of find_relation's row.
std::string relation_sql(const Result& res) {
  auto quote = [](const std::string& n) {
    std::string out = "\"";
    for (char c : n) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + "\"";
  };
  return quote(PQgetvalue(res.get(), 0, 0)) + "." + quote(PQgetvalue(res.get(), 0, 1));
}

}  // namespace

Error PgCatalog::find_object(const std::string& owner, const std::string& name, dialect::Access access,
                             dialect::ObjectInfo& object, std::vector<dialect::ColumnDef>& columns) {
  columns.clear();
  auto driver = std::make_shared<PgObject>();
  object = dialect::ObjectInfo{};
  if (owner.empty() && name == "DUAL") {
    driver->dual = true;
    driver->sql = "(SELECT 'X'::varchar(1) AS dummy)";
    object.name = name;
    object.kind = dialect::ObjectKind::kDual;
    columns.push_back(dialect::ColumnDef{"DUMMY", dialect::Type::of(dialect::TypeKind::kChar, 1), true});
    object.driver = std::move(driver);
    return {};
  }
  if (const char* query = dictionary_query(name)) {
    if (access == dialect::Access::kWrite) return make_error(kInsufficientPrivileges);
    driver->sql = query;
    object.name = name;
    object.kind = dialect::ObjectKind::kDictionary;
    if (Error e = describe_columns(s_, driver->sql, columns)) return e;
    object.driver = std::move(driver);
    return {};
  }
  Result res;
  if (Error e = find_relation(s_, owner, name, res)) return e;
  if (PQntuples(res.get()) != 1) return make_error(kTableNotFound);
  const char kind = PQgetvalue(res.get(), 0, 2)[0];
  if (kind == 'S') return make_error(kSequenceNotHere);
  if (kind != 'r' && kind != 'p' && kind != 'v' && kind != 'm' && kind != 'f') return make_error(kTableNotFound);
  driver->sql = relation_sql(res);
  object.owner = owner.empty() ? s_.user() : owner;
  object.name = name;
  object.kind = kind == 'v' ? dialect::ObjectKind::kView : dialect::ObjectKind::kTable;
  if (Error e = describe_columns(s_, driver->sql, columns)) return e;
  object.driver = std::move(driver);
  return {};
}

Error PgCatalog::find_sequence(const std::string& owner, const std::string& name, dialect::SequenceInfo& sequence) {
  Result res;
  if (Error e = find_relation(s_, owner, name, res)) return e;
  if (PQntuples(res.get()) != 1 || PQgetvalue(res.get(), 0, 2)[0] != 'S') return make_error(kSequenceNotFound);
  auto driver = std::make_shared<PgSequence>();
  driver->sql = relation_sql(res);
  sequence = dialect::SequenceInfo{};
  sequence.owner = owner.empty() ? s_.user() : owner;
  sequence.name = name;
  sequence.driver = std::move(driver);
  return {};
}

}  // namespace kepla::engine::postgres
