// Every function of the dialect's table is registered on SQLite for every
// argument count the table allows, under the name sqlite_function_name
// gives it: a call with NULL arguments prepares and runs.
#include "engine/sqlite/oracle_functions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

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

// Every function called with arguments drawn from awkward values (NULL,
// empty and huge texts, dates at the ends of the calendar, extreme and
// fractional numbers, format models good and bad) either gives a value or
// fails with an Oracle error; under the sanitizers nothing reads out of
// bounds or overflows. No value the engine's own functions give is beyond
// NUMBER's range (SQLite's own pass their arguments through).
TEST(OracleFunctions, AwkwardArgumentsGiveValuesOrOracleErrors) {
  const std::vector<std::string> values = {
      "NULL", "''", "' '", "'abc'", "'ABC def-ghi'", "'æøå'", "0", "-1", "1", "2.5", "-2.5", "1e300", "-1e300",
      "9.2e18", "-9.3e18", "0.000001", "255", "1114111", "'1'", "' 12 '", "'x1'", "'0001-01-01 00:00:00'",
      "'9999-12-31 23:59:59'", "'2000-02-29 12:00:00'", "'31-JAN-81'", "'29-FEB-80'", "'garbage'",
      "'DD-MON-YYYY HH24:MI:SS'", "'fmDay, Month DDTH YYYY'", "'9,999.99MI'", "'$0999PR'", "'S9.99EEEE'",
      "'FM999V99'", "'YEAR SP'", "'DDSPTH J'", "'\"quoted'", "'RR-MM'", "'YYYY'", "'Q'", "'MONDAY'",
      "'0000000E.000A.0007'", "'TERMINAL'", "'ENTRYID'", "hex(zeroblob(300))", "char(0)",
      // NUMBER's range at its ends and beyond, and the infinities a file
      // written by another program may hold.
      "9.99999999999999e125", "1e126", "-1e126", "1e-130", "1e-131", "9e999", "-9e999", "'1e309'", "'-1E126'",
      "'1e-400'", "9223372036854775807", "-9223372036854775808", "99999999999999999999",
  };
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(register_date_functions(db), SQLITE_OK);
  ASSERT_EQ(register_oracle_functions(db), SQLITE_OK);
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % static_cast<std::uint32_t>(values.size());
  };
  int calls = 0;
  for (const dialect::FunctionInfo& f : dialect::functions()) {
    for (int count = f.min_arguments; count <= std::min(f.max_arguments, 4); ++count) {
      for (int round = 0; round < 300; ++round) {
        std::string sql = "SELECT " + sqlite_function_name(f.name) + "(";
        for (int i = 0; i < count; ++i) sql += (i ? ", " : "") + values[next()];
        sql += ")";
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW) {
          EXPECT_EQ(std::string(sqlite3_errmsg(db)).rfind("ORA", 0), 0u) << sql << ": " << sqlite3_errmsg(db);
        } else if (sqlite3_column_type(statement, 0) == SQLITE_FLOAT && sql.starts_with("SELECT kepla_")) {
          const double value = std::fabs(sqlite3_column_double(statement, 0));
          EXPECT_TRUE(value < 1e126 && (value == 0 || value >= 1e-130)) << sql << ": " << value;
        }
        sqlite3_finalize(statement);
        ++calls;
      }
    }
  }
  EXPECT_GT(calls, 10000);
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
