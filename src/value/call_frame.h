// The calling frame of the access functions: how an O_ function reads the
// argument list the application passed and answers through it.
//
// Application code calls an access function like its own routine, with
// texts, numbers, logicals, dates, arrays and references to variables:
//
//   O_CRCURS("KEPLA", stmt, 1);
//   O_FTCURS("KEPLA", ref(OISCAT));
//
// Each such call builds a list of Arguments, wraps it in a CallFrame, runs
// the function on the frame and gives back the frame's result (nil when the
// function returned nothing). Arguments are numbered from 1, array elements
// from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "value/value.h"

namespace kepla::value {

// Kind codes as the access functions test them.
inline constexpr int kKindText = 1;
inline constexpr int kKindNumber = 2;
inline constexpr int kKindLogical = 4;
inline constexpr int kKindDate = 8;
inline constexpr int kKindArray = 512;
inline constexpr int kKindByReference = 32;

// One passed argument: a value, or a reference to the caller's variable.
struct Argument {
  Value value;                // the value passed (unused when by reference)
  Value* reference = nullptr; // the caller's variable, when by reference

  const Value& get() const { return reference ? *reference : value; }
};

inline Argument make_argument(Ref r) { return Argument{Value(), r.target}; }
template <typename T>
Argument make_argument(T&& v) {
  return Argument{Value(std::forward<T>(v)), nullptr};
}

class CallFrame {
 public:
  explicit CallFrame(std::span<Argument> arguments) : arguments_(arguments) {}

  // Number of arguments passed.
  int count() const { return static_cast<int>(arguments_.size()); }

  // Kind code of argument n: 1 text, 2 number, 4 logical, 8 date, 512 array,
  // plus 32 when passed by reference; 0 when absent or nil.
  int kind(int n) const;

  // The value of argument n, or of element i of array argument n; nil when
  // absent.
  const Value& value(int n) const;
  const Value& value(int n, std::size_t i) const;

  // The characters of a text argument or element; empty when not a text.
  std::string_view text(int n) const;
  std::string_view text(int n, std::size_t i) const;

  // The length of that text; 0 when the value is not a text.
  std::size_t length(int n) const;
  std::size_t length(int n, std::size_t i) const;

  // The value of a number argument or element, truncated toward zero; 0 when
  // not a number. Wider than the 2 bytes of the original interface, so that
  // counts of long lists survive (values outside int64 saturate).
  std::int64_t integer(int n) const;
  std::int64_t integer(int n, std::size_t i) const;

  // Number of elements of array argument n; 0 when not an array.
  std::size_t array_length(int n) const;

  // Put exactly these bytes into by-reference argument n, or into element i
  // of array argument n. An argument not passed by reference, an element
  // beyond the array's end, or a missing argument is left unchanged.
  void store_text(int n, std::string_view bytes);
  void store_text(int n, std::size_t i, std::string_view bytes);

  // Put a number into element i of array argument n (unchanged beyond the
  // end), or into by-reference argument n.
  void store_integer(int n, std::size_t i, std::int64_t v);
  void store_number(int n, double v);
  void store_number(int n, std::size_t i, double v);

  // Put any value into by-reference argument n or element i of array n,
  // with the same rules as store_text.
  void store_value(int n, Value v);
  void store_value(int n, std::size_t i, Value v);

  // The value of the call.
  void return_integer(std::int64_t v) { result_ = Value(v); }
  void return_long(std::int64_t v) { result_ = Value(v); }
  void return_text(std::string_view t) { result_ = Value(t); }
  void return_value(Value v) { result_ = std::move(v); }
  const Value& result() const { return result_; }

 private:
  Value* target(int n);                 // by-reference variable, or null
  Value* element(int n, std::size_t i); // array element, or null

  std::span<Argument> arguments_;
  Value result_;
};

// The signature of every access function.
using AccessFunction = void (*)(CallFrame&);

// Run an access function on a list of arguments and give back its result.
template <typename... Args>
Value invoke(AccessFunction function, Args&&... args) {
  std::vector<Argument> list;
  list.reserve(sizeof...(Args));
  (list.push_back(make_argument(std::forward<Args>(args))), ...);
  CallFrame frame(list);
  function(frame);
  return frame.result();
}

}  // namespace kepla::value
