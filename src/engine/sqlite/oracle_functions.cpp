/*
 * Installs the engine's SQL functions on a connection and maps Oracle function names to the names
 * they are called by in SQLite.
 */
#include "engine/sqlite/oracle_functions.h"

#include <array>
#include <cctype>

#include "engine/sqlite/function_families.h"

namespace kepla::engine::sqlite {

// Stops at the first failure and returns its code; functions registered before it stay on db.
int register_oracle_functions(sqlite3* db) {
  for (const auto family : {character_functions(), number_functions(), date_functions(), conversion_functions(),
                            other_functions(), group_functions()}) {
    for (const SqlFunction& f : family) {
      const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
      // SQLite tells functions apart by name and argument count, so the one- and two-argument
      // kepla_round entries coexist. The null user data means these functions get no
      // per-connection state; kepla_userenv, which needs it, is registered separately below.
      if (const int rc = sqlite3_create_function(db, f.name, f.arguments, flags, nullptr, f.call, f.step, f.final)) {
        return rc;
      }
    }
  }
  return register_session_functions(db);
}

// The match is exact, so the name must be in capitals. An unlisted name is not checked, merely
// prefixed and lowered.
std::string sqlite_function_name(std::string_view oracle) {
  struct Own {
    std::string_view oracle, sqlite;
  };
  constexpr std::array<Own, 5> kOwn = {{{"COUNT", "count"},
                                        {"AVG", "avg"},
                                        {"MIN", "min"},
                                        {"MAX", "max"},
                                        {"NVL", "ifnull"}}};
  for (const Own& own : kOwn)
    if (own.oracle == oracle) return std::string(own.sqlite);
  std::string name = "kepla_";
  for (const char c : oracle) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace kepla::engine::sqlite
