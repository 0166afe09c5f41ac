/*
 * Turns names in a dialect statement into objects and typed columns, using the SQLite catalog to
 * resolve them and the user and DBA flag to decide on rights. Naming a view sets off a recursion:
 * find_object calls check_view, which binds the view's query through a second DialectCatalog
 * acting as the owner, and that bind comes back to find_object for what the query reads. The
 * nested catalogs share one ViewChecks, so a view reached by several paths is bound once.
 */
#include "engine/sqlite/dialect_catalog.h"

#include <memory>
#include <optional>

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

// How deep views over views may nest.
constexpr int kViewDepth = 32;

}  // namespace

// With no kept checks, views_ points into this same object, so a copy of it would go on using the
// original's own_views_. The private constructor leaves out the version test: it runs while
// check_view holds a reference into the map, which clearing would destroy.
DialectCatalog::DialectCatalog(sqlite::Catalog& catalog, std::string user, bool dba, ViewChecks* kept)
    : catalog_(catalog), user_(std::move(user)), dba_(dba), views_(kept ? kept : &own_views_) {
  const unsigned version = catalog_.data_version();
  if (views_->version != version) {
    views_->by_view.clear();
    views_->version = version;
  }
}

Error DialectCatalog::check_view(const ObjectInfo& view, std::vector<dialect::ColumnDef>& columns) {
  // The statement's own catalog has depth 0, so 32 views may nest and the 33rd is refused. The
  // test precedes the insertion, so the refusal makes no entry for that view.
  if (depth_ >= kViewDepth) return make_error(kViewHasErrors, view.owner, view.name);
  // The nested binds below add entries to the same map; std::map keeps this reference valid while
  // they do.
  const auto [at, fresh] = views_->by_view.try_emplace(view.id);
  ViewChecks::Check& check = at->second;
  if (fresh) {
    // Until its query is bound the view counts as failed: a view that
    // reached itself again would fail.
    check.error = make_error(kViewHasErrors, view.owner, view.name);
    const dialect::Tokens tokens = dialect::tokenize(catalog_.view_text(view.id));
    dialect::Statement query;
    if (!tokens.ok || dialect::parse_query(tokens.tokens, 0, tokens.tokens.size() - 1, query)) return check.error;
    const std::optional<UserInfo> owner = catalog_.find_user(view.owner);
    // An owner who is no longer found binds without DBA rights.
    DialectCatalog as_owner(catalog_, view.owner, owner && owner->dba, depth_ + 1, views_);
    if (Error e = dialect::bind(query, as_owner)) {
      // A view below that failed is named in the error; any other failure
      // is this view's.
      if (e.code == kInsufficientPrivileges || e.code == kViewHasErrors) check.error = e;
      return check.error;
    }
    check.error = Error{};
    for (const dialect::ColumnDef& c : query.query->columns) check.types.push_back(c.type);
  }
  if (check.error) return check.error;
  // Types are matched by position, and a type already known from the declaration is kept.
  for (std::size_t i = 0; i < columns.size() && i < check.types.size(); ++i)
    if (columns[i].type.is(dialect::TypeKind::kUnknown)) columns[i].type = check.types[i];
  return {};
}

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
  // Must come before found.object is used, since here the name resolved to a sequence.
  if (found.kind == Resolved::Kind::kSequence) return make_error(kSequenceNotHere);
  const ObjectInfo& o = found.object;
  if (o.type == ObjectType::kDictionary) {
    // Tested without looking at dba_, so a DBA cannot write to the dictionary either.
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
    if (Error e = check_view(o, columns)) return e;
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
  // A name that belongs to a table or view gets the same error as a name that does not exist;
  // other failures of resolve pass through unchanged.
  if ((err && err.code == kTableNotFound) || (!err && found.kind != Resolved::Kind::kSequence))
    return make_error(kSequenceNotFound);
  if (err) return err;
  if (found.sequence.owner != user_ && !dba_) return make_error(kInsufficientPrivileges);
  sequence.owner = found.sequence.owner;
  sequence.name = found.sequence.name;
  return {};
}

}  // namespace kepla::engine::sqlite
