// The application's values: nil, text (as bytes), number, logical, date and
// array, plus references to variables for by-reference arguments.
//
// Arrays have reference semantics: copying a Value that holds an array copies
// the handle, so a function that receives an array works on the caller's
// array. Texts are byte strings; no encoding is assumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "value/date.h"

namespace kepla::value {

class Value;

// The elements of an array; shared between every Value that holds the array.
using ArrayData = std::vector<Value>;
using Array = std::shared_ptr<ArrayData>;

enum class Kind { nil, text, number, logical, date, array };

class Value {
 public:
  Value() = default;
  Value(const char* text) : data_(std::string(text)) {}
  Value(std::string text) : data_(std::move(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  Value(T number) : data_(static_cast<double>(number)) {}
  Value(bool logical) : data_(logical) {}
  Value(Date date) : data_(date) {}
  Value(Array array) : data_(std::move(array)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_nil() const { return kind() == Kind::nil; }
  bool is_text() const { return kind() == Kind::text; }
  bool is_number() const { return kind() == Kind::number; }
  bool is_logical() const { return kind() == Kind::logical; }
  bool is_date() const { return kind() == Kind::date; }
  bool is_array() const { return kind() == Kind::array; }

  // Accessors. The caller must have checked the kind; a wrong kind is a
  // programmer's mistake and asserts.
  const std::string& text() const;
  std::string& text();
  double number() const;
  bool logical() const;
  Date date() const;
  const Array& array() const;

  // Lenient readers for code that must accept anything: the text, or the
  // empty text; the number, or 0; the logical, or false.
  std::string_view text_or_empty() const;
  double number_or_zero() const;
  bool logical_or_false() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, std::string, double, bool, Date, Array> data_;
};

// A new array of n elements, each a copy of fill.
Array make_array(std::size_t n, const Value& fill = Value());

// An array holding the given values in order.
Array make_array(std::initializer_list<Value> values);

// List operations of the screens. Positions count from 1.
//
// array_delete: the element at pos goes, later elements move up one place
// and the last element becomes nil; the length stays. A pos outside 1..len
// changes nothing.
void array_delete(ArrayData& array, std::size_t pos);

// array_insert: the array grows by one and value stands at pos; elements
// from pos on move down one place. pos may be len + 1 (append); a larger
// pos appends too. pos 0 is taken as 1.
void array_insert(ArrayData& array, std::size_t pos, Value value);

// array_resize: the array gets n elements; new ones are copies of fill.
void array_resize(ArrayData& array, std::size_t n, const Value& fill = Value());

// Element pos (from 1) of the array that list holds; nil when list holds
// no array or pos is outside it.
const Value& element(const Value& list, std::size_t pos);

// A text of n blanks: the pre-sized receiving texts of the fetch functions.
std::string blanks(std::size_t n);

// A reference to a variable, for by-reference arguments. The variable must
// outlive the call it is passed to.
struct Ref {
  Value* target;
};
inline Ref ref(Value& variable) { return Ref{&variable}; }

}  // namespace kepla::value
