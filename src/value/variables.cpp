/*
 * Keeps named variables in a stack of scopes, with the program-wide scope at the bottom. Names are
 * reduced to a key on every declaration and lookup, and find() searches from the innermost scope
 * outwards, so an inner variable hides an outer one of the same key.
 */
#include "value/variables.h"

#include <cassert>
#include <cctype>

namespace kepla::value {

// Names that agree in their first 10 characters are one variable: "customer_name" and
// "customer_nav" both give "CUSTOMER_N".
std::string variable_key(std::string_view name) {
  std::string key;
  for (std::size_t i = 0; i < name.size() && key.size() < 10; ++i) {
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  return key;
}

Variables::Variables() { scopes_.emplace_back(); }

Value& Variables::declare(std::string_view name, Value initial) {
  // Declaring a name again in the same scope replaces its value.
  return scopes_.back()[variable_key(name)] = std::move(initial);
}

Value& Variables::declare_global(std::string_view name, Value initial) {
  return scopes_.front()[variable_key(name)] = std::move(initial);
}

Value* Variables::find(std::string_view name) {
  std::string key = variable_key(name);
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
    auto it = scope->find(key);
    if (it != scope->end()) return &it->second;
  }
  return nullptr;
}

const Value* Variables::find(std::string_view name) const {
  return const_cast<Variables*>(this)->find(name);
}

Value& Variables::at(std::string_view name) {
  Value* v = find(name);
  assert(v && "variable must be declared before use");
  return *v;
}

void Variables::push_scope() { scopes_.emplace_back(); }

void Variables::pop_scope() {
  assert(scopes_.size() > 1 && "the program-wide scope cannot be closed");
  // Keeps the last scope even where asserts are compiled out.
  if (scopes_.size() > 1) scopes_.pop_back();
}

void Variables::clear() {
  scopes_.clear();
  // declare() and declare_global() need at least one scope.
  scopes_.emplace_back();
}

Variables& program_variables() {
  static Variables table;
  return table;
}

}  // namespace kepla::value
