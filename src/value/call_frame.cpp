/*
 * Gives an access function checked access to the arguments of one call. The readers go through
 * value(), which answers a shared nil for a position that does not exist, so text, length, integer
 * and array_length need no range tests of their own. The writers go through target() or element(),
 * whose null pointer turns a store into no change.
 */
#include "value/call_frame.h"

#include <cmath>
#include <limits>

namespace kepla::value {

namespace {

const Value kNil;

int base_kind(const Value& v) {
  switch (v.kind()) {
    case Kind::text: return kKindText;
    case Kind::number: return kKindNumber;
    case Kind::logical: return kKindLogical;
    case Kind::date: return kKindDate;
    case Kind::array: return kKindArray;
    case Kind::nil: return 0;
  }
  return 0;
}

std::int64_t to_integer(const Value& v) {
  if (!v.is_number()) return 0;
  double d = std::trunc(v.number());
  if (std::isnan(d)) return 0;
  // The limit as a double rounds up to 2^63, one past the largest int64, so >= must catch that
  // value too; casting it would be undefined behaviour.
  if (d >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (d <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(d);
}

}  // namespace

int CallFrame::kind(int n) const {
  if (n < 1 || n > count()) return 0;
  const Argument& a = arguments_[static_cast<std::size_t>(n - 1)];
  int k = base_kind(a.get());
  // A reference to a nil variable stays 0 rather than 32; a referenced number gives 2 + 32 = 34.
  if (a.reference && k != 0) k += kKindByReference;
  return k;
}

const Value& CallFrame::value(int n) const {
  if (n < 1 || n > count()) return kNil;
  return arguments_[static_cast<std::size_t>(n - 1)].get();
}

const Value& CallFrame::value(int n, std::size_t i) const {
  const Value& a = value(n);
  if (!a.is_array() || i < 1 || i > a.array()->size()) return kNil;
  return (*a.array())[i - 1];
}

// The view points into the argument's own text, so a later store into that argument can leave it
// dangling.
std::string_view CallFrame::text(int n) const { return value(n).text_or_empty(); }
std::string_view CallFrame::text(int n, std::size_t i) const {
  return value(n, i).text_or_empty();
}

std::size_t CallFrame::length(int n) const { return text(n).size(); }
std::size_t CallFrame::length(int n, std::size_t i) const { return text(n, i).size(); }

std::int64_t CallFrame::integer(int n) const { return to_integer(value(n)); }
std::int64_t CallFrame::integer(int n, std::size_t i) const { return to_integer(value(n, i)); }

std::size_t CallFrame::array_length(int n) const {
  const Value& a = value(n);
  return a.is_array() ? a.array()->size() : 0;
}

Value* CallFrame::target(int n) {
  if (n < 1 || n > count()) return nullptr;
  return arguments_[static_cast<std::size_t>(n - 1)].reference;
}

Value* CallFrame::element(int n, std::size_t i) {
  const Value& a = value(n);
  if (!a.is_array() || i < 1 || i > a.array()->size()) return nullptr;
  // The array handle is shared, so a write here reaches the caller's array even when the array was
  // not passed by reference.
  return &(*a.array())[i - 1];
}

void CallFrame::store_value(int n, Value v) {
  if (Value* t = target(n)) *t = std::move(v);
}

void CallFrame::store_value(int n, std::size_t i, Value v) {
  if (Value* e = element(n, i)) *e = std::move(v);
}

void CallFrame::store_text(int n, std::string_view bytes) { store_value(n, Value(bytes)); }
void CallFrame::store_text(int n, std::size_t i, std::string_view bytes) {
  store_value(n, i, Value(bytes));
}
// Numbers are held as double, so integers beyond 2^53 may be rounded.
void CallFrame::store_integer(int n, std::size_t i, std::int64_t v) { store_value(n, i, Value(v)); }
void CallFrame::store_number(int n, double v) { store_value(n, Value(v)); }
void CallFrame::store_number(int n, std::size_t i, double v) { store_value(n, i, Value(v)); }

}  // namespace kepla::value
