#include "engine/sqlite/translator.h"

#include "engine/dialect/binder.h"
#include "engine/dialect/lower.h"
#include "engine/dialect/parser.h"
#include "engine/errors.h"
#include "engine/sqlite/dialect_catalog.h"
#include "engine/sqlite/render.h"

namespace kepla::engine::sqlite {

Error translate(const std::vector<dialect::Token>& tokens, std::size_t begin, std::size_t end,
                const TranslateContext& context, TranslateMode mode, Translation& out) {
  dialect::Statement statement;
  if (Error e = mode == TranslateMode::kView ? dialect::parse_query(tokens, begin, end, statement)
                                             : dialect::parse_statement(tokens, begin, end, statement))
    return e;
  DialectCatalog catalog(context.catalog, context.user, context.dba);
  if (Error e = dialect::bind(statement, catalog)) return e;
  if (Error e = dialect::lower(statement)) return e;
  const auto user = context.catalog.find_user(context.user);
  return render(statement, mode, user ? user->id : 0, out);
}

}  // namespace kepla::engine::sqlite
