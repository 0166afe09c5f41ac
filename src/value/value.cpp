/*
 * Implements the checked and lenient readers of a value and the list operations on shared arrays.
 * The strict accessors assert the kind, and std::get throws on a mismatch where asserts are
 * compiled out. List positions count from 1 and are shifted to vector indexes here.
 */
#include "value/value.h"

#include <cassert>

namespace kepla::value {

const std::string& Value::text() const {
  assert(is_text());  // callers check the kind first
  return std::get<std::string>(data_);
}

std::string& Value::text() {
  assert(is_text());
  return std::get<std::string>(data_);
}

double Value::number() const {
  assert(is_number());
  return std::get<double>(data_);
}

bool Value::logical() const {
  assert(is_logical());
  return std::get<bool>(data_);
}

Date Value::date() const {
  assert(is_date());
  return std::get<Date>(data_);
}

const Array& Value::array() const {
  assert(is_array());
  return std::get<Array>(data_);
}

// The view borrows the value's own storage and must not outlive it or a change to it.
std::string_view Value::text_or_empty() const {
  return is_text() ? std::string_view(std::get<std::string>(data_)) : std::string_view();
}

double Value::number_or_zero() const { return is_number() ? std::get<double>(data_) : 0.0; }

bool Value::logical_or_false() const { return is_logical() && std::get<bool>(data_); }

// Kinds must match first; arrays compare by handle, so two separate arrays with equal elements are
// unequal.
bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

// When fill holds an array, every element shares that one array.
Array make_array(std::size_t n, const Value& fill) {
  return std::make_shared<ArrayData>(n, fill);
}

Array make_array(std::initializer_list<Value> values) {
  return std::make_shared<ArrayData>(values);
}

void array_delete(ArrayData& array, std::size_t pos) {
  if (pos < 1 || pos > array.size()) return;
  // Deleting position 1 of [A, B, C] gives [B, C, nil].
  for (std::size_t i = pos - 1; i + 1 < array.size(); ++i) array[i] = std::move(array[i + 1]);
  array.back() = Value();
}

void array_insert(ArrayData& array, std::size_t pos, Value value) {
  if (pos < 1) pos = 1;
  if (pos > array.size() + 1) pos = array.size() + 1;
  array.insert(array.begin() + static_cast<std::ptrdiff_t>(pos - 1), std::move(value));
}

void array_resize(ArrayData& array, std::size_t n, const Value& fill) { array.resize(n, fill); }

const Value& element(const Value& list, std::size_t pos) {
  // A static nil lets the function return a reference even when there is no element.
  static const Value kNil;
  if (!list.is_array() || !list.array() || pos < 1 || pos > list.array()->size()) return kNil;
  return (*list.array())[pos - 1];
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace kepla::value
