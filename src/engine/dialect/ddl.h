// The parts of Oracle's DDL that both drivers read alike: the column list
// of CREATE TABLE, with Oracle's refusals of its types (ORA-01723 a CHAR of
// no length, ORA-01727 a NUMBER precision outside 1..38, ORA-01728 a scale
// outside -84..127, ORA-00910 a CHAR longer than 255, ORA-01754 a second
// LONG, ORA-00957 a column named twice, ORA-00902 any other type), and the
// head of CREATE VIEW (its name, its column names, where its query starts
// and the query's text as typed). The query itself is the parser's
// (parser.h's parse_query).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dialect/tokenizer.h"
#include "engine/driver.h"

namespace kepla::engine::dialect {

inline constexpr int kMaxCharLength = 255;
inline constexpr int kMaxNumberPrecision = 38;

struct ColumnDeclaration {
  std::string name;
  std::string type;  // CHAR, NUMBER, DATE, LONG
  int length = 0;    // CHAR n, NUMBER precision (0: not given)
  int scale = 0;
  bool not_null = false;
};

// Reads the column list "( name type [NOT NULL], ... )" of CREATE TABLE
// starting at tokens[at]; at is left after its ")". The Oracle error of
// the first fault.
Error read_column_list(const std::vector<Token>& tokens, std::size_t& at, std::vector<ColumnDeclaration>& columns);

struct ViewHead {
  std::string owner, name;           // owner empty: the user's own schema
  std::vector<std::string> columns;  // the column names given, if any
  std::size_t query = 0;             // the index of the query's first token
  std::string text;                  // the query as typed, without trailing blanks
};

// Reads "[owner.]name [(column, ...)] AS SELECT" of CREATE VIEW starting at
// tokens[at] (after the words CREATE VIEW); sql is the statement the
// tokens were read from. ORA-00903 for a name that is none, ORA-00905
// without AS, ORA-00928 for a query that does not start with SELECT.
Error read_view_head(const std::vector<Token>& tokens, std::size_t at, std::string_view sql, ViewHead& head);

}  // namespace kepla::engine::dialect
