// Translates Oracle-dialect queries and data changes (SELECT, INSERT,
// UPDATE, DELETE, and the query of CREATE VIEW) into SQLite SQL: the
// statement is parsed into the dialect's tree, bound through the engine's
// catalog (names to their owners' objects, which the user must be allowed
// to reach; types), lowered, and rendered here in SQLite's SQL: storage
// names, the ROWID pseudo-column, placeholders, the select list named as
// Oracle shows it. DDL and rights statements are not its business.
#pragma once

#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/dialect/names.h"
#include "engine/dialect/tokenizer.h"
#include "engine/dialect/types.h"
#include "engine/sqlite/catalog.h"

namespace kepla::engine::sqlite {

struct Translation {
  std::string sql;
  // The Oracle type of each result column, as bound (kUnknown where the
  // catalog could not tell).
  std::vector<dialect::Type> types;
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
  // A query of one table or view alone (no join, DISTINCT, group or set
  // operator): that object (id 0 for any other statement).
  ObjectInfo object;
  // The sequences used through NEXTVAL and CURRVAL (kepla_sequence(k)).
  std::vector<SequenceRef> sequences;
};

struct ViewChecks;

struct TranslateContext {
  Catalog& catalog;
  std::string user;  // upper case
  bool dba = false;
  // The session's view checks (dialect_catalog.h), or null.
  ViewChecks* views = nullptr;
};

enum class TranslateMode { kStatement, kView };

// Translates tokens [begin, end) (a SELECT, INSERT, UPDATE or DELETE; for
// kView a SELECT, which gets the hidden rowid column when it reads one
// table). Returns the Oracle error for a statement it cannot translate or
// an object the user may not reach.
Error translate(const std::vector<dialect::Token>& tokens, std::size_t begin, std::size_t end,
                const TranslateContext& context, TranslateMode mode, Translation& out);

using dialect::reserved_word;
using dialect::valid_identifier;

}  // namespace kepla::engine::sqlite
