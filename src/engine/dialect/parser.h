// Reads the tokens of an Oracle-version-6 statement into its parse tree
// (ast.h): SELECT (with set operators, sub-queries, CONNECT BY), INSERT,
// UPDATE and DELETE. It checks the form only: names and types are the
// binder's business.
//
// Operators bind as in Oracle, loosest first: OR; AND; NOT; comparisons
// (= <> < > <= >=, IS [NOT] NULL, [NOT] LIKE, [NOT] BETWEEN, [NOT] IN);
// + - and || (one level, left to right: 1 + 2 || 3 is '33'); * and /;
// the signs; PRIOR.
//
// Expressions nest at most kMaxNesting deep (parentheses, operators,
// sub-queries): deeper ones are refused with ORA-00439, so that no text
// can exhaust the stack of the passes that walk the tree.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/driver.h"
#include "engine/dialect/ast.h"
#include "engine/dialect/tokenizer.h"

namespace kepla::engine::dialect {

inline constexpr int kMaxNesting = 200;

// Parses tokens [begin, end) as one statement into out. The Oracle error
// for a text that is no such statement (ORA-00900 for an unknown verb,
// ORA-00933, ORA-00936, ORA-00907 and the other syntax errors).
Error parse_statement(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, Statement& out);

// Parses tokens [begin, end) as a query (the query of CREATE VIEW);
// ORA-00928 when it does not start with SELECT.
Error parse_query(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, Statement& out);

// The place in st.placeholders of the placeholder written name (a
// placeholder expression's text; ":01" is ":1" when all are numbers), or
// st.placeholders.size() for a name it does not hold.
std::size_t placeholder_place(const Statement& st, const std::string& name);

}  // namespace kepla::engine::dialect
