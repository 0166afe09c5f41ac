/*
 * Turns a name from a statement into what rendering needs: SQL that names the object on the server
 * and, for a table, view or dictionary name, its columns in Oracle types. find_object asks the
 * cache first and otherwise calls look_up, which tries DUAL, then the dictionary, then pg_catalog.
 * Relations answered from the cache are also noted in reused_, so check_sql is complete only after
 * the statement's find_object calls. Sequences and server functions are looked up anew, outside
 * the cache.
 */
#include "engine/postgres/dialect_catalog.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "engine/errors.h"
#include "engine/postgres/dictionary.h"
#include "engine/postgres/statement_text.h"
#include "engine/postgres/values.h"

namespace kepla::engine::postgres {

std::string pg_identifier(const std::string& name) {
  // One lower-case letter anywhere keeps the whole name as written: EMP becomes "emp", but Emp
  // stays "Emp".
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

// The version of relation c: its pg_class row's and its columns' rows'
// (pg_attribute) transaction ids. Any change of the relation or of a
// column (added, dropped, renamed, of another type or nullability)
// writes one of these rows anew.
constexpr std::string_view kVersion =
    "(c.xmin::text || '/' || coalesce((SELECT string_agg(a.xmin::text, ',' ORDER BY a.attnum) "
    "FROM pg_catalog.pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0), ''))";

dialect::Type oracle_type(const ColumnInfo& c) {
  switch (c.type) {
    case 2: return dialect::Type{dialect::TypeKind::kNumber, 0, c.precision, c.scale};
    case 8: return dialect::Type::of(dialect::TypeKind::kLong);
    case 11: return dialect::Type::of(dialect::TypeKind::kRowid);
    case 12: return dialect::Type::of(dialect::TypeKind::kDate);
    // Any other type code is treated as characters of the described size, so a column is never
    // refused for its type.
    default: return dialect::Type::of(dialect::TypeKind::kChar, c.size);
  }
}

// The statement that describes the columns of what sql reads.
std::string columns_query(const std::string& sql) { return "SELECT * FROM " + sql + " AS d LIMIT 0"; }

// The columns that res (columns_query's result) describes, as the
// driver's describe gives them.
void read_columns(const PGresult* res, std::vector<dialect::ColumnDef>& columns) {
  // Only the result's description is read, so the empty result of LIMIT 0 is enough.
  for (int i = 0; i < PQnfields(res); ++i) {
    const ColumnInfo c = describe_column(res, i);
    columns.push_back(dialect::ColumnDef{c.name, oracle_type(c), true});
  }
}

// The relation owner.name (owner empty: on the search path) resolves to:
// one row of its schema, name and kind, or none.
Error find_relation(Session& s, const std::string& owner, const std::string& name, Result& res) {
  // Quoted because to_regclass parses its argument as an identifier; it gives NULL for a name that
  // resolves to nothing, hence no row instead of an error.
  const std::string qualified = (owner.empty() ? "" : pg_identifier(owner) + ".") + pg_identifier(name);
  return s.run("SELECT n.nspname, c.relname, c.relkind FROM pg_catalog.pg_class c "
               "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = to_regclass($1)",
               {qualified.c_str()}, &res);
}

// "schema"."name" of find_relation's row.
std::string relation_sql(const Result& res) {
  // Not pg_identifier: these names come from the server and must keep their case, where folding
  // would turn a schema "APP" into "app".
  auto quote = [](const std::string& n) {
    std::string out = "\"";
    for (char c : n) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + "\"";
  };
  // Reads row 0 unchecked, so callers first make sure that there is one.
  return quote(PQgetvalue(res.get(), 0, 0)) + "." + quote(PQgetvalue(res.get(), 0, 1));
}

}  // namespace

const CachedObject* CatalogCache::find(const std::string& key) const {
  auto it = objects_.find(key);
  return it == objects_.end() ? nullptr : &it->second;
}

void CatalogCache::keep(const std::string& key, CachedObject entry) { objects_[key] = std::move(entry); }

Error PgCatalog::find_object(const std::string& owner, const std::string& name, dialect::Access access,
                             dialect::ObjectInfo& object, std::vector<dialect::ColumnDef>& columns) {
  // Tested before the cache, so an earlier read of the same dictionary name cannot let a write
  // through.
  if (access == dialect::Access::kWrite && dictionary_query(name)) return make_error(kInsufficientPrivileges);
  const std::string key = owner + "." + name;
  const CachedObject* cached = cache_ ? cache_->find(key) : nullptr;
  CachedObject found;
  if (cached) {
    // A copy, since the moves below empty found and the cached entry must stay whole for the next
    // statement.
    found = *cached;
    // DUAL and dictionary entries have no regclass and need no check.
    if (!found.regclass.empty()) reused_.push_back(found);
  } else {
    // A failed look-up returns before keep, so a missing name is asked for again next time.
    if (Error e = look_up(owner, name, found)) return e;
    if (cache_) cache_->keep(key, found);
  }
  object = std::move(found.object);
  columns = std::move(found.columns);
  return {};
}

Error PgCatalog::look_up(const std::string& owner, const std::string& name, CachedObject& found) {
  std::vector<dialect::ColumnDef>& columns = found.columns;
  dialect::ObjectInfo& object = found.object;
  auto driver = std::make_shared<PgObject>();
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
    driver->sql = query;
    object.name = name;
    object.kind = dialect::ObjectKind::kDictionary;
    Result res;
    if (Error e = s_.run(columns_query(driver->sql), {}, &res)) return e;
    read_columns(res.get(), columns);
    object.driver = std::move(driver);
    return {};
  }
  const std::string qualified = (owner.empty() ? "" : pg_identifier(owner) + ".") + pg_identifier(name);
  // The relation (its version first) and its columns, in one round trip;
  // a name that is no relation fails the second with the server's error.
  std::vector<Result> results;
  std::vector<Step> steps{{Step::kRun,
                           "SELECT n.nspname, c.relname, c.relkind, c.oid, " + std::string(kVersion) +
                               " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                               "WHERE c.oid = to_regclass($1)",
                           {qualified.c_str()}},
                          {Step::kRun, columns_query(qualified), {}}};
  if (Error e = s_.run(std::move(steps), &results)) return e;
  const Result& res = results[0];
  if (PQntuples(res.get()) != 1) return make_error(kTableNotFound);
  const char kind = PQgetvalue(res.get(), 0, 2)[0];
  // PostgreSQL lets a query select from a sequence, so the second step succeeds for one and only
  // relkind tells it apart.
  if (kind == 'S') return make_error(kSequenceNotHere);
  if (kind != 'r' && kind != 'p' && kind != 'v' && kind != 'm' && kind != 'f') return make_error(kTableNotFound);
  driver->sql = relation_sql(res);
  object.owner = owner.empty() ? s_.user() : owner;
  object.name = name;
  object.kind = kind == 'v' ? dialect::ObjectKind::kView : dialect::ObjectKind::kTable;
  // The name as asked, not the resolved one in driver->sql: check_sql can then notice a bare name
  // that now resolves to another table earlier on the search path.
  found.regclass = qualified;
  found.oid = PQgetvalue(res.get(), 0, 3);
  found.version = PQgetvalue(res.get(), 0, 4);
  read_columns(results[1].get(), columns);
  object.driver = std::move(driver);
  return {};
}

std::string PgCatalog::check_sql() const {
  if (reused_.empty()) return {};
  std::string rows;
  for (const CachedObject& o : reused_)
    rows += (rows.empty() ? "" : ", ") +
            ("(" + pg_literal(o.regclass) + ", " + pg_literal(o.oid) + "::oid, " + pg_literal(o.version) + ")");
  // Each unchanged relation joins to exactly one row. With two reused, a dropped one resolves to
  // NULL, a recreated one has another oid and an altered one another version; each leaves a count
  // of 1, so the answer is false. A relation reused twice counts twice on both sides.
  return "SELECT count(*) = " + std::to_string(reused_.size()) + " FROM (VALUES " + rows +
         ") AS v(name, relation, version) JOIN pg_catalog.pg_class c ON c.oid = to_regclass(v.name) "
         "AND c.oid = v.relation AND " + std::string(kVersion) + " = v.version";
}

Error PgCatalog::find_server_function(const std::string& name, bool& found) {
  // Set first, so that a disabled look-up or a failed query also leaves it false.
  found = false;
  if (!server_functions_) return {};
  // The folding of pg_identifier without its quotes, because proname is compared as plain text.
  const bool capitals =
      std::none_of(name.begin(), name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  std::string folded = name;
  if (capitals)
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Result res;
  if (Error e = s_.run("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_proc p WHERE p.proname = $1 AND p.prokind = 'f' "
                       "AND pg_catalog.pg_function_is_visible(p.oid))",
                       {folded.c_str()}, &res))
    return e;
  found = PQgetvalue(res.get(), 0, 0)[0] == 't';
  return {};
}

Error PgCatalog::find_sequence(const std::string& owner, const std::string& name, dialect::SequenceInfo& sequence) {
  Result res;
  if (Error e = find_relation(s_, owner, name, res)) return e;
  // The row count must come first, as there may be no row to read; a table of that name gives the
  // same error as no relation at all.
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
