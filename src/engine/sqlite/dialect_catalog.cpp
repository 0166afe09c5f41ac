#include "engine/sqlite/dialect_catalog.h"

#include <algorithm>
#include <memory>

#include "engine/dialect/binder.h"
#include "engine/dialect/parser.h"

#include "engine/errors.h"

namespace kepla::engine::sqlite {

namespace {

std::vector<dialect::ColumnDef> stored_columns(sqlite::Catalog& catalog, const std::string& storage) {
  std::vector<dialect::ColumnDef> out;
  for (const sqlite::Catalog::StoredColumn& c : catalog.columns(storage))
    out.push_back({c.name, dialect::type_of_declaration(c.declared), !c.not_null});
  return out;
}

// How deep views over views are read for their columns' types.
constexpr int kViewDepth = 8;

// The types of a view's columns that its stored declarations do not tell
// (expressions: MAX(HIREDATE), SAL * 12), read by binding its query as its
// owner. Columns whose query cannot be bound keep the type not known.
void type_view_columns(sqlite::Catalog& catalog, const ObjectInfo& view, int depth,
                       std::vector<dialect::ColumnDef>& columns) {
  const bool all_known = std::all_of(columns.begin(), columns.end(), [](const dialect::ColumnDef& c) {
    return !c.type.is(dialect::TypeKind::kUnknown);
  });
  if (all_known || depth >= kViewDepth) return;
  const std::string text = catalog.view_text(view.id);
  const dialect::Tokens tokens = dialect::tokenize(text);
  dialect::Statement query;
  if (!tokens.ok || dialect::parse_query(tokens.tokens, 0, tokens.tokens.size() - 1, query)) return;
  DialectCatalog owner(catalog, view.owner, true, depth + 1);
  if (dialect::bind(query, owner)) return;
  const std::vector<dialect::ColumnDef>& bound = query.query->columns;
  for (std::size_t i = 0; i < columns.size() && i < bound.size(); ++i)
    if (columns[i].type.is(dialect::TypeKind::kUnknown)) columns[i].type = bound[i].type;
}

}  // namespace

Error DialectCatalog::find_object(const std::string& owner_given, const std::string& name, dialect::Access access,
                                  dialect::ObjectInfo& object, std::vector<dialect::ColumnDef>& columns) {
  auto stored = std::make_shared<StoredObject>();
  Resolved found;
  Error missing = catalog_.resolve(user_, owner_given, name, found);
  if (missing && missing.code == kTableNotFound && name == "DUAL" && (owner_given.empty() || owner_given == "SYS")) {
    // DUAL, the one-row table every user reads, unless a name of the
    // user's own hides it.
    if (access == dialect::Access::kWrite) return make_error(kInsufficientPrivileges);
    stored->dual = true;
    stored->info.id = kDualId;
    stored->info.rowid_file = kDualId;
    stored->info.name = "DUAL";
    stored->info.type = ObjectType::kDictionary;
    columns = {{"DUMMY", dialect::Type::of(dialect::TypeKind::kChar, 1), true}};
    object.kind = dialect::ObjectKind::kDual;
    object.name = name;
    object.driver = std::move(stored);
    return {};
  }
  if (missing) return missing;
  if (found.kind == Resolved::Kind::kSequence) return make_error(kSequenceNotHere);
  const ObjectInfo& o = found.object;
  if (o.type == ObjectType::kDictionary) {
    if (access == dialect::Access::kWrite) return make_error(kInsufficientPrivileges);
    object.kind = dialect::ObjectKind::kDictionary;
  } else {
    if (o.owner != user_ && !dba_) return make_error(kInsufficientPrivileges);
    object.kind = o.type == ObjectType::kView ? dialect::ObjectKind::kView : dialect::ObjectKind::kTable;
  }
  stored->info = o;
  columns = stored_columns(catalog_, o.storage);
  if (o.type == ObjectType::kView) {
    // A view whose base object is gone has no columns SQLite can read.
    if (columns.empty()) return make_error(kViewHasErrors, o.owner, o.name);
    type_view_columns(catalog_, o, depth_, columns);
  }
  object.owner = o.owner;
  object.name = o.name;
  object.driver = std::move(stored);
  return {};
}

Error DialectCatalog::find_sequence(const std::string& owner, const std::string& name,
                                    dialect::SequenceInfo& sequence) {
  Resolved found;
  Error err = catalog_.resolve(user_, owner, name, found);
  if ((err && err.code == kTableNotFound) || (!err && found.kind != Resolved::Kind::kSequence))
    return make_error(kSequenceNotFound);
  if (err) return err;
  if (found.sequence.owner != user_ && !dba_) return make_error(kInsufficientPrivileges);
  sequence.owner = found.sequence.owner;
  sequence.name = found.sequence.name;
  return {};
}

}  // namespace kepla::engine::sqlite
