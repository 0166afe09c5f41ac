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
  const std::string owner = owner_given.empty() ? user_ : owner_given;
  auto stored = std::make_shared<StoredObject>();
  if (auto found = catalog_.find_object(owner, name); found && found->type != ObjectType::kIndex) {
    if (found->owner != user_ && !dba_) return make_error(kInsufficientPrivileges);
    stored->info = *found;
    columns = stored_columns(catalog_, found->storage);
    // A view whose base object is gone has no columns SQLite can read.
    if (columns.empty() && found->type == ObjectType::kView) return make_error(kViewHasErrors, owner, name);
    if (found->type == ObjectType::kView) type_view_columns(catalog_, *found, depth_, columns);
    object.kind = found->type == ObjectType::kView ? dialect::ObjectKind::kView : dialect::ObjectKind::kTable;
    object.owner = owner;
  } else if (auto dictionary = sqlite::Catalog::find_dictionary(name)) {
    if (!owner_given.empty() && !catalog_.find_user(owner_given)) return make_error(kTableNotFound);
    if (access == dialect::Access::kWrite) return make_error(kInsufficientPrivileges);
    stored->info = *dictionary;
    columns = stored_columns(catalog_, dictionary->storage);
    object.kind = dialect::ObjectKind::kDictionary;
  } else if (name == "DUAL" && (owner_given.empty() || owner_given == "SYS")) {
    if (access == dialect::Access::kWrite) return make_error(kInsufficientPrivileges);
    stored->dual = true;
    stored->info.id = kDualId;
    stored->info.rowid_file = kDualId;
    stored->info.name = "DUAL";
    stored->info.type = ObjectType::kDictionary;
    columns = {{"DUMMY", dialect::Type::of(dialect::TypeKind::kChar, 1), true}};
    object.kind = dialect::ObjectKind::kDual;
  } else {
    return make_error(kTableNotFound);
  }
  object.name = name;
  object.driver = std::move(stored);
  return {};
}

Error DialectCatalog::find_sequence(const std::string&, const std::string&, dialect::SequenceInfo&) {
  return make_error(kSequenceNotFound);
}

}  // namespace kepla::engine::sqlite
