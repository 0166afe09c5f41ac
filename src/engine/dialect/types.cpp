#include "engine/dialect/types.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace kepla::engine::dialect {

Type type_of_declaration(std::string_view declared) {
  std::string upper(declared);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Type t;
  if (upper.rfind("CHAR", 0) == 0) {
    t.kind = TypeKind::kChar;
    t.size = 1;
    std::sscanf(upper.c_str(), "CHAR(%d)", &t.size);
  } else if (upper.rfind("NUMBER", 0) == 0 || upper == "INTEGER") {
    t.kind = TypeKind::kNumber;
    std::sscanf(upper.c_str(), "NUMBER(%d,%d)", &t.precision, &t.scale);
  } else if (upper.rfind("DATE", 0) == 0) {
    t.kind = TypeKind::kDate;
  } else if (upper.rfind("LONG", 0) == 0) {
    t.kind = TypeKind::kLong;
  }
  return t;
}

}  // namespace kepla::engine::dialect
