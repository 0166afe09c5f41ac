// The small form of the SQL window that asks for the values of a
// statement's placeholders before it runs: one line a placeholder, its
// name (":ENAME") and a field for its value, ten at a time. Each field
// starts with the value given the last time the same placeholder came in
// this run of the program. Values are texts as typed (trailing blanks
// dropped, up to kValueWidth characters); the server reads them as the
// statement needs them, and an empty one is NULL.
#pragma once

#include <cstddef>

#include "sql/sql_statement.h"

namespace kepla::sql {

inline constexpr std::size_t kValueWidth = 240;

// Asks for a value for each placeholder of statement and stores them in
// statement.values. Returns false when the operator leaves the form with
// Esc (the statement is not to run; the values given so far are not kept).
// Saves and puts back the screen it covers and the colour. Requires the
// program-wide state.
bool ask_placeholder_values(BoundStatement& statement);

}  // namespace kepla::sql
