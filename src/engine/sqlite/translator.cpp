/*
 * Takes one statement's tokens through parse, bind, lower and render, in that order, over a single
 * shared tree; the first error stops the run, and since only render receives out, an earlier
 * failure leaves it untouched.
 */
#include "engine/sqlite/translator.h"

#include "engine/dialect/binder.h"
#include "engine/dialect/lower.h"
#include "engine/dialect/parser.h"
#include "engine/errors.h"
#include "engine/sqlite/dialect_catalog.h"
#include "engine/sqlite/render.h"

namespace kepla::engine::sqlite {

// The range excludes end: prepare_statement passes size() - 1, so the last token is never parsed.
Error translate(const std::vector<dialect::Token>& tokens, std::size_t begin, std::size_t end,
                const TranslateContext& context, TranslateMode mode, Translation& out) {
  dialect::Statement statement;
  if (Error e = mode == TranslateMode::kView ? dialect::parse_query(tokens, begin, end, statement)
                                             : dialect::parse_statement(tokens, begin, end, statement))
    return e;
  DialectCatalog catalog(context.catalog, context.user, context.dba, context.views);
  if (Error e = dialect::bind(statement, catalog)) return e;
  if (Error e = dialect::lower(statement)) return e;
  // UID is the only part that needs the user's record.
  int user_id = 0;
  // One UID word anywhere in the range is enough; without one, the user lookup is skipped.
  for (std::size_t i = begin; i < end; ++i)
    if (tokens[i].is_word("UID")) {
      const auto user = context.catalog.find_user(context.user);
      // A user no longer in the catalog gives 0, not an error.
      user_id = user ? user->id : 0;
      break;
    }
  return render(statement, mode, user_id, out);
}

}  // namespace kepla::engine::sqlite
