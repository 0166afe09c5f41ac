// Rewrites Oracle-dialect queries and data changes (SELECT, INSERT, UPDATE,
// DELETE, and the query of CREATE VIEW) token by token into SQLite SQL:
// names resolved to their owners' storage names (unqualified: the current
// user's), the ROWID pseudo-column, Oracle functions, placeholders, and the
// select list named as Oracle shows it. It checks that the user may reach
// every object it names. DDL and rights statements are not its business.
#pragma once

#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/sqlite/catalog.h"
#include "engine/dialect/tokenizer.h"

namespace kepla::engine::sqlite {

// What the translator knows of a select-list item before SQLite prepares it.
enum class ItemHint { kNone, kRowid, kNumber };

struct Translation {
  std::string sql;
  std::vector<ItemHint> hints;  // per result column, where known (may be shorter)
  // The last result column is the row's address as an integer (its table's
  // rowid, or its position in a view), with address_file its ROWID file.
  bool has_address = false;
  int address_file = 0;
  int placeholder_count = 0;    // distinct placeholders
  // The placeholders' numbers (driver.h's rule), in the order of SQLite's
  // parameters: positions[k] is bound to ?k+1.
  std::vector<int> positions;
  // A view's query over one table: the expression of that table's rowid and
  // the ROWID file number, appended as the hidden column by CREATE VIEW.
  bool single_table = false;
  int rowid_file = 0;
  // The sequences used through NEXTVAL and CURRVAL (kepla_sequence(k)).
  std::vector<SequenceRef> sequences;
};

struct TranslateContext {
  Catalog& catalog;
  std::string user;  // upper case
  bool dba = false;
};

enum class TranslateMode { kStatement, kView };

// Translates tokens [begin, end) (a SELECT, INSERT, UPDATE or DELETE; for
// kView a SELECT, which gets the hidden rowid column when it reads one
// table). Returns the Oracle error for a statement it cannot translate or
// an object the user may not reach.
Error translate(const std::vector<dialect::Token>& tokens, std::size_t begin, std::size_t end,
                const TranslateContext& context, TranslateMode mode, Translation& out);

// True for a valid Oracle identifier text (letters, digits, _, $, #, first a
// letter, at most 30 characters).
bool valid_identifier(const std::string& name);
// True for words the dialect reserves (not usable as names).
bool reserved_word(const std::string& upper);

}  // namespace kepla::engine::sqlite
