/*
 * Maps a declared column type to a Type by its leading letters, compared in capitals, and takes
 * sizes from the parentheses where they can be read.
 */
#include "engine/dialect/types.h"

#include <cctype>
#include <charconv>
#include <string>

namespace kepla::engine::dialect {

namespace {

// The numbers in the parentheses of "NAME(a,b)", where given.
void read_sizes(const std::string& text, int& first, int& second) {
  const std::size_t open = text.find('(');
  if (open == std::string::npos) return;
  const char* end = text.data() + text.size();
  auto [after_first, failed] = std::from_chars(text.data() + open + 1, end, first);
  // On failure from_chars leaves its variable alone, so the caller's starting values serve as
  // defaults. "CHAR(10)" stops at the ")" and sets only the first number.
  if (failed != std::errc() || after_first == end || *after_first != ',') return;
  std::from_chars(after_first + 1, end, second);
}

}  // namespace

Type type_of_declaration(std::string_view declared) {
  std::string upper(declared);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Type t;
  // Only the start of the text counts: a plain "CHAR" gets size 1, while "VARCHAR2(10)" does not
  // begin with CHAR and stays kUnknown.
  if (upper.rfind("CHAR", 0) == 0) {
    t.kind = TypeKind::kChar;
    int size = 1, unused = 0;
    read_sizes(upper, size, unused);
    t.size = size;
  } else if (upper.rfind("NUMBER", 0) == 0 || upper == "INTEGER") {
    t.kind = TypeKind::kNumber;
    if (upper.rfind("NUMBER(", 0) == 0) read_sizes(upper, t.precision, t.scale);
  } else if (upper.rfind("DATE", 0) == 0) {
    t.kind = TypeKind::kDate;
  } else if (upper.rfind("LONG", 0) == 0) {
    t.kind = TypeKind::kLong;
  }
  return t;
}

}  // namespace kepla::engine::dialect
