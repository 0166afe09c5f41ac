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
  const std::string qualified = (owner.empty() ? "" : pg_identifier(owner) + ".") + pg_identifier(name);
  Result res;
  if (Error e = s_.run("SELECT n.nspname, c.relname, c.relkind FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.oid = to_regclass($1) AND c.relkind IN ('r', 'p', 'v', 'm', 'f')",
                       {qualified.c_str()}, &res))
    return e;
  if (PQntuples(res.get()) != 1) return make_error(kTableNotFound);
  const std::string schema = PQgetvalue(res.get(), 0, 0), relation = PQgetvalue(res.get(), 0, 1);
  auto quote = [](const std::string& n) {
    std::string out = "\"";
    for (char c : n) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + "\"";
  };
  driver->sql = quote(schema) + "." + quote(relation);
  object.owner = owner.empty() ? s_.user() : owner;
  object.name = name;
  object.kind = PQgetvalue(res.get(), 0, 2)[0] == 'v' ? dialect::ObjectKind::kView : dialect::ObjectKind::kTable;
  if (Error e = describe_columns(s_, driver->sql, columns)) return e;
  object.driver = std::move(driver);
  return {};
}

Error PgCatalog::find_sequence(const std::string&, const std::string&, dialect::SequenceInfo&) {
  return make_error(kFeatureNotEnabled, "sequences in the dialect's tree");
}

}  // namespace kepla::engine::postgres
