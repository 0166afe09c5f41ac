// Every function of the dialect's table is registered on SQLite for every
// argument count the table allows, under the name sqlite_function_name
// gives it: a call with NULL arguments prepares and runs.
#include "engine/sqlite/oracle_functions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/dialect/functions.h"
#include "engine/sqlite/date_text.h"

namespace kepla::engine::sqlite {
namespace {

TEST(OracleFunctions, EveryFunctionOfTheTableIsRegistered) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(register_date_functions(db), SQLITE_OK);
  ASSERT_EQ(register_oracle_functions(db), SQLITE_OK);
  for (const dialect::FunctionInfo& f : dialect::functions()) {
    // Counts beyond four add nothing for the variable ones.
    for (int count = f.min_arguments; count <= std::min(f.max_arguments, 4); ++count) {
      std::string sql = "SELECT " + sqlite_function_name(f.name) + "(";
      for (int i = 0; i < count; ++i) sql += i ? ", NULL" : "NULL";
      sql += ")";
      sqlite3_stmt* statement = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
          << sql << ": " << sqlite3_errmsg(db);
      const int rc = sqlite3_step(statement);
      // USERENV refuses a NULL parameter with Oracle's error; all others run.
      if (f.name == "USERENV") EXPECT_NE(std::string(sqlite3_errmsg(db)).find("ORA-02003"), std::string::npos);
      else EXPECT_EQ(rc, SQLITE_ROW) << sql << ": " << sqlite3_errmsg(db);
      sqlite3_finalize(statement);
    }
  }
  sqlite3_close(db);
}

TEST(OracleFunctions, TableIsInOrderWithSoundCounts) {
  std::string_view previous;
  for (const dialect::FunctionInfo& f : dialect::functions()) {
    EXPECT_LT(previous, f.name);
    EXPECT_LE(f.min_arguments, f.max_arguments) << f.name;
    EXPECT_FALSE(f.arguments.empty()) << f.name;
    EXPECT_EQ(dialect::find_function(f.name), &f);
    previous = f.name;
  }
  EXPECT_EQ(dialect::find_function("DECODE"), nullptr);
}

}  // namespace
}  // namespace kepla::engine::sqlite
