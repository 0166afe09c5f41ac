// Oracle's datatypes as the dialect's binder reckons with them: the type of
// every column a catalog describes and of every expression the binder types.
// It only names types; converting values is each driver's business.
#pragma once

#include <cstdint>
#include <string_view>

namespace kepla::engine::dialect {

enum class TypeKind {
  kUnknown,  // the driver could not tell (an expression column of a view)
  kNull,     // the literal NULL, or '' (which Oracle takes as NULL)
  kChar,
  kNumber,
  kDate,
  kLong,
  kRowid,
};

struct Type {
  TypeKind kind = TypeKind::kUnknown;
  std::int32_t size = 0;  // CHAR n (0: not known); unused for the others
  int precision = 0;      // NUMBER(p,s); 0 when not given
  int scale = 0;

  static Type of(TypeKind kind, std::int32_t size = 0) { return Type{kind, size, 0, 0}; }
  bool is(TypeKind k) const { return kind == k; }
  friend bool operator==(const Type&, const Type&) = default;
};

// The CHAR size described when an expression's length is not known.
inline constexpr std::int32_t kCharSizeUnknown = 255;

// The type a declared column type stands for: "CHAR(10)", "NUMBER(7,2)",
// "NUMBER", "INTEGER", "DATE", "LONG ..." (upper or lower case); anything
// else is kUnknown.
Type type_of_declaration(std::string_view declared);

}  // namespace kepla::engine::dialect
