// The named-variable table: every variable that statement templates and
// screens reach by name (M_USERID, the catalog names, the colour settings,
// a screen's working variables such as TAB_NAME).
//
// Names are case-insensitive and significant to 10 characters: "Audit_col1"
// and "AUDIT_COL1X" name the same variable. The table has a program-wide
// scope that lives for the whole run and a stack of screen scopes; a screen
// opens a scope on entry (ScreenScope) and its variables end when it
// returns. Look-ups search the innermost scope first.
//
// References returned by declare() and find() stay valid until the scope
// that holds the variable ends.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "value/value.h"

namespace kepla::value {

// The key a name is filed under: upper case, cut to 10 characters.
std::string variable_key(std::string_view name);

class Variables {
 public:
  Variables();

  // Create the variable in the innermost scope, or give an existing one of
  // that scope the new value. Returns the variable.
  Value& declare(std::string_view name, Value initial = Value());

  // The same in the program-wide scope.
  Value& declare_global(std::string_view name, Value initial = Value());

  // The variable of that name in the innermost scope that has it, or null.
  Value* find(std::string_view name);
  const Value* find(std::string_view name) const;

  // The variable of that name; it must exist (asserts).
  Value& at(std::string_view name);

  // Open and close a screen scope. The program-wide scope cannot be closed.
  void push_scope();
  void pop_scope();
  std::size_t depth() const { return scopes_.size(); }

  // Forget every variable of every scope and close all screen scopes.
  void clear();

 private:
  std::deque<std::unordered_map<std::string, Value>> scopes_;
};

// The table of the running program.
Variables& program_variables();

// Opens a screen scope on construction and closes it on destruction.
class ScreenScope {
 public:
  explicit ScreenScope(Variables& table = program_variables()) : table_(table) {
    table_.push_scope();
  }
  ~ScreenScope() { table_.pop_scope(); }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  Variables& table_;
};

}  // namespace kepla::value
