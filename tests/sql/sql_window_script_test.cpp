// Scenarios of the SQL window on both drivers (the embedded engine and the
// throw-away PostgreSQL cluster), driven on the headless backend: the text
// reaches the server as typed (colons and quotes in literals and comments,
// quoted names, comments, a trailing ";" or "/"), placeholders are asked
// for and bound, and a script runs in order up to its first error.
#include <gtest/gtest.h>

#include <string>

#include "screen/keys.h"
#include "sql/sql_window_fixture.h"
#include "support/postgres_scenario.h"

namespace kepla::sql {
namespace {

using screen::kCtrlW;
using screen::kEnter;
using screen::kEsc;

template <class Base>
class SqlScriptTest : public Base {};

using Drivers = ::testing::Types<SqlWindowTest, kepla::testing::OnPostgres<SqlWindowTest>>;

class DriverNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, SqlWindowTest> ? "Embedded" : "Postgres";
  }
};

TYPED_TEST_SUITE(SqlScriptTest, Drivers, DriverNames);

TYPED_TEST(SqlScriptTest, LiteralsCommentsAndQuotedNamesReachTheServerAsTyped) {
  struct Case {
    const char* typed;  // "\r" is Enter, a line break
    const char* first_cell;
  } cases[] = {
      {"SELECT TO_CHAR(HIREDATE, 'DD-MON-YYYY HH24:MI') FROM EMP WHERE EMPNO = 7369",
       "17-DEC-1980 00:00"},
      {"SELECT 'say \"hi\": now' FROM DUAL", "say \"hi\": now"},
      {"SELECT \"ENAME\" FROM \"EMP\" WHERE EMPNO = 7369;", "SMITH"},
      {"-- a note: \"quoted\"\rSELECT /* :x */ ENAME FROM EMP\rWHERE EMPNO = 7499\r/", "ALLEN"},
      {"SELECT ENAME FROM EMP WHERE ENAME = 'WARD' -- ;: end", "WARD"},
  };
  for (const Case& c : cases) {
    this->type(c.typed);
    this->keys({kCtrlW});
    this->run_window();
    EXPECT_EQ(this->status_text(), "1 rows, N ms") << c.typed;
    EXPECT_EQ(this->trimmed_at(4, 2, 40), c.first_cell) << c.typed;
    // The next visit of the window shows the text as typed, its ";" or "/"
    // with it.
    this->run_window();
    std::string shown = c.typed;
    for (char& ch : shown) {
      if (ch == '\r') ch = ' ';
    }
    EXPECT_EQ(this->editor_text(), shown);
    // Ctrl+N on the statement just run empties the editor for the next.
    this->keys({screen::kCtrlN});
    this->run_window();
    EXPECT_EQ(this->editor_text(), "");
  }
}

TYPED_TEST(SqlScriptTest, PlaceholdersAreAskedForByNameBoundAndOfferedAgain) {
  this->add_text("SELECT ENAME FROM EMP WHERE DEPTNO = :dept AND JOB = :JOB ORDER BY ENAME");
  this->add_keys({kCtrlW});
  this->replay();
  EXPECT_EQ(this->trimmed_at(5, 10, 20), ":DEPT");
  EXPECT_EQ(this->trimmed_at(6, 10, 20), ":JOB");

  this->add_text("30");
  this->add_keys({kEnter});
  this->add_text("SALESMAN");
  this->add_keys({kEnter});
  this->replay();
  EXPECT_EQ(this->trimmed_at(4, 2, 20), "ALLEN");
  EXPECT_EQ(this->trimmed_at(7, 2, 20), "WARD");
  EXPECT_EQ(this->trimmed_at(8, 2, 20), "");

  // The next run offers the values given; a value with a quote is a value.
  this->add_keys({kEsc, kCtrlW});
  this->replay();
  EXPECT_EQ(this->trimmed_at(5, 32, 38), "30");
  EXPECT_EQ(this->trimmed_at(6, 32, 38), "SALESMAN");
  this->add_keys({kEnter});
  this->add_text("X' OR 'A' = 'A");
  this->add_keys({kEnter});
  this->replay();
  EXPECT_EQ(this->status_text(), "0 rows, N ms");
  EXPECT_EQ(this->trimmed_at(2, 2, 20), "ENAME");
  EXPECT_EQ(this->trimmed_at(4, 2, 20), "") << "no row has that job";

  // Esc in the form runs nothing.
  this->add_keys({kEsc, kCtrlW, kEsc});
  this->replay();
  EXPECT_EQ(this->trimmed_at(24, 12, 57), "Not run");
  EXPECT_EQ(this->text_at(2, 37, 5), "┤SQL├");
}

// Esc in a later statement's form stops the script there.
TYPED_TEST(SqlScriptTest, EscInALaterStatementsFormStopsTheScriptBeforeIt) {
  this->type("UPDATE EMP SET COMM = 9 WHERE DEPTNO = 10; DELETE FROM EMP WHERE EMPNO = :EMPNO");
  this->keys({kCtrlW, kEsc});
  this->run_window();
  EXPECT_EQ(this->trimmed_at(24, 12, 57), "Stopped before statement 2");
  EXPECT_EQ(this->count_of("SELECT COUNT(*) FROM EMP WHERE COMM = 9"), 3);
  EXPECT_EQ(this->count_of("SELECT COUNT(*) FROM EMP"), 14);
}

TYPED_TEST(SqlScriptTest, AScriptRunsInOrderAndStopsAtTheFirstErrorNamingIt) {
  this->type(
      "UPDATE EMP SET SAL = 1 WHERE DEPTNO = 10;\r"
      "UPDATE NO_SUCH_TABLE SET A = 1;\r"
      "DELETE FROM BONUS");
  this->run("INSERT INTO BONUS (ENAME) VALUES ('X')");
  this->keys({kCtrlW});
  this->run_window();
  EXPECT_EQ(this->trimmed_at(24, 5, 59), " Error:ORA-00942: table or view does not exist");
  EXPECT_EQ(this->trimmed_at(15, 3, 74),
            "┤Statement 2 of 3 failed: UPDATE NO_SUCH_TABLE SET A = 1├─────────────────");
  // The next run draws the lower frame again.
  this->keys({screen::kCtrlN});
  this->type("UPDATE EMP SET SAL = SAL WHERE 1 = 0");
  this->keys({kCtrlW});
  this->run_window();
  EXPECT_EQ(this->trimmed_at(24, 12, 57), "0 rows processed");
  EXPECT_EQ(this->trimmed_at(15, 3, 10), "──────────");
  EXPECT_EQ(this->count_of("SELECT COUNT(*) FROM EMP WHERE SAL = 1"), 3) << "the first ran";
  EXPECT_EQ(this->count_of("SELECT COUNT(*) FROM BONUS"), 1) << "the third did not";

}

TYPED_TEST(SqlScriptTest, AScriptShowsEachQueryInTurnAndSumsUp) {
  this->add_text(
      "UPDATE EMP SET SAL = 2 WHERE DEPTNO = 10;\r"
      "SELECT ENAME FROM EMP WHERE SAL = 2 ORDER BY ENAME;\r"
      "UPDATE EMP SET COMM = 5 WHERE DEPTNO = 10;");
  this->add_keys({kCtrlW});
  this->replay();
  EXPECT_EQ(this->trimmed_at(4, 2, 20), "CLARK");
  EXPECT_EQ(this->count_of("SELECT COUNT(*) FROM EMP WHERE COMM = 5"), 0);
  // Esc leaves the rows and the run goes on.
  this->add_keys({kEsc});
  this->replay();
  EXPECT_EQ(this->trimmed_at(24, 12, 57), "3 statements run, 6 rows changed");
  EXPECT_EQ(this->count_of("SELECT COUNT(*) FROM EMP WHERE COMM = 5"), 3);
  EXPECT_EQ(this->text_at(2, 37, 5), "┤SQL├");
}

using SqlWindowOnPostgres = kepla::testing::OnPostgres<SqlWindowTest>;

// The embedded engine keeps its names rule: a quoted name only in capitals.
TEST_F(SqlWindowTest, AQuotedNameNotInCapitalsIsRefusedByTheEmbeddedEngine) {
  type("SELECT \"Ename\" FROM EMP");
  keys({kCtrlW});
  run_window();
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-00439: feature not enabled: names in quotes othe");
  EXPECT_EQ(trimmed_at(12, 6, 68), "ORA-00439: feature not enabled: names in quotes other than in");
  EXPECT_EQ(trimmed_at(13, 6, 68), "capitals");
}

TEST_F(SqlWindowOnPostgres, AQuotedMixedCaseNameIsThatName) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.\"Mixed\"(\"Val\" numeric, val numeric); "
                            "INSERT INTO scott.\"Mixed\" VALUES (42, 7)"))
      << server_.error();
  type("SELECT \"Val\", VAL FROM \"Mixed\"");
  keys({kCtrlW});
  run_window();
  EXPECT_EQ(status_text(), "1 rows, N ms");
  EXPECT_EQ(trimmed_at(4, 2, 30), "        42          7");
}

}  // namespace
}  // namespace kepla::sql
