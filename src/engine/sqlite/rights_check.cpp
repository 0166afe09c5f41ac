/*
 * Translates the stored SQL again only to learn whether it still succeeds, and discards the
 * translated output.
 */
#include "engine/sqlite/rights_check.h"

#include "engine/dialect/tokenizer.h"
#include "engine/errors.h"
#include "engine/sqlite/session.h"
#include "engine/sqlite/translator.h"

namespace kepla::engine::sqlite {

Error RightsCheck::check(Session& session) {
  if (Error e = session.refresh_rights()) return e;
  // Compared only after the refresh, which may move the generation; going from 5 to 7 costs one
  // translation, not two.
  if (session.rights.generation == checked_) return {};
  const dialect::Tokens tokens = dialect::tokenize(sql_);
  if (!tokens.ok) return make_error(kInvalidCharacter);
  Translation unused;
  const TranslateContext context{session.catalog, session.user, session.rights.dba, &session.view_checks};
  if (Error e = translate(tokens.tokens, 0, tokens.tokens.size() - 1, context, TranslateMode::kStatement, unused))
    return e;
  checked_ = session.rights.generation;
  return {};
}

}  // namespace kepla::engine::sqlite
