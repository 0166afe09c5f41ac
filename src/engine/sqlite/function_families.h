// The engine's SQL functions by family, as oracle_functions registers them:
// each family lists its functions under their SQLite names. Their
// behaviour is Oracle's, described with each family's code.
#pragma once

#include <sqlite3.h>

#include <span>

namespace kepla::engine::sqlite {

struct SqlFunction {
  const char* name;   // the SQLite name (kepla_ and the Oracle name)
  int arguments;      // -1: any number
  bool deterministic; // false for those that read the clock or the session
  void (*call)(sqlite3_context*, int, sqlite3_value**);  // scalar functions
  void (*step)(sqlite3_context*, int, sqlite3_value**);  // group functions
  void (*final)(sqlite3_context*);
};

std::span<const SqlFunction> character_functions();
std::span<const SqlFunction> number_functions();
std::span<const SqlFunction> date_functions();
std::span<const SqlFunction> conversion_functions();
std::span<const SqlFunction> other_functions();  // GREATEST, LEAST, VSIZE
std::span<const SqlFunction> group_functions();

// Registers USERENV on db with the state of one session. Returns SQLite's
// result code.
int register_session_functions(sqlite3* db);

}  // namespace kepla::engine::sqlite
