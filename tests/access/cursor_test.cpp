/*
 * Exercises named cursors against a real test database: creating, binding, executing, fetching,
 * describing and closing them, with the codes each step records. A statement without placeholders
 * runs when its cursor is created, while one with placeholders needs a bind and then an execute
 * before it has any effect. Most checks read the recorded code straight after a call, because the
 * next call replaces it. Some look directly at the shared chain of cursor blocks and at the pool's
 * byte count, to see that closing a cursor leaves nothing behind.
 */
#include "access/cursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "access/control.h"
#include "access/fetch.h"
#include "access_fixture.h"

namespace kepla::access {
namespace {

using testing::AccessTest;
using value::Array;
using value::blanks;
using value::make_array;
using value::ref;
using value::Value;

// Gives each test a logon as SCOTT and an empty table NAMES, whose CHAR columns make stored texts
// come back padded with blanks.
class CursorTest : public AccessTest {
 protected:
  void SetUp() override {
    // The base set-up must come first: it points KEPLA_DATABASE at this test's own directory and
    // clears old logons, which the logon below relies on.
    AccessTest::SetUp();
    logon_scott();
    O_INSTRU("CREATE TABLE NAMES (NAME CHAR(10), CODE CHAR(5))");
    ASSERT_EQ(errno_(), 0) << errmess();
  }

  // The first column of every row of a query, one fetch per row.
  std::vector<std::string> rows_of(const std::string& statement, std::size_t width) {
    std::vector<std::string> rows;
    O_CRCURS("ROWS_OF", statement, 1);
    EXPECT_EQ(errno_(), 0) << errmess();
    for (int guard = 0; guard < 1000; ++guard) {
      // The receiving text is made anew for each row, since its length sets the width offered to
      // the fetch.
      Value v = blanks(width);
      O_FTCURS("ROWS_OF", ref(v));
      // The first fetch that records a nonzero code ends the loop and adds no row; the guard
      // bounds the loop at 1000 fetches should no such code come.
      if (errno_() != 0) break;
      rows.push_back(v.text());
    }
    O_CLCURS("ROWS_OF");
    return rows;
  }

  // Selectors used here: 2 gives the number of bind areas, 3 the columns, 4 the rows per fetch, 5
  // the statement kind and 6 the rows processed. Selector 1 is nonzero after a good create and -99
  // after a failed execution.
  std::int64_t info(const char* name, int selector) {
    return static_cast<std::int64_t>(O_CUINFO(name, selector).number());
  }
};

TEST_F(CursorTest, QueryWithoutPlaceholdersIsExecutedAtOnce) {
  O_CRCURS("KEPLA", "SELECT DNAME, LOC FROM DEPT WHERE DEPTNO = 20", 1);
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(errmess(), "SUCCESS");
  EXPECT_EQ(info("KEPLA", 2), 0);
  EXPECT_EQ(info("KEPLA", 3), 2);
  EXPECT_EQ(info("KEPLA", 4), 1);
  EXPECT_NE(info("KEPLA", 1), 0);
  // No execute call stands between create and fetch, so a row arriving here shows that the create
  // ran the query. RESEARCH has 8 letters and is padded to the 14 of the receiving text.
  Value dname = blanks(14);
  O_FTCURS("KEPLA", ref(dname));
  EXPECT_EQ(dname.text(), "RESEARCH      ");
  O_CLCURS("KEPLA");
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(state().first_cursor, nullptr);
}

// Selectors 5 and 6: the statement kind, and the rows a change processed.
TEST_F(CursorTest, InfoGivesTheStatementKindAndTheRowsProcessed) {
  struct Case {
    const char* statement;
    int kind;
    int rows;
  } cases[] = {
      {"SELECT DNAME FROM DEPT", 4, 0},
      {"UPDATE EMP SET SAL = SAL WHERE DEPTNO = 30", 5, 6},
      {"DELETE FROM EMP WHERE DEPTNO = 99", 9, 0},
      {"INSERT INTO DEPT VALUES (50, 'X', 'Y')", 3, 1},
  };
  // The same name is used in each round, so the cursor has to be closed before the next create,
  // which would otherwise record kCursorOpen. The update sets SAL to itself and still counts its 6
  // rows.
  for (const Case& c : cases) {
    O_CRCURS("KEPLA", c.statement, 1);
    ASSERT_EQ(errno_(), 0) << c.statement << ": " << errmess();
    EXPECT_EQ(info("KEPLA", 5), c.kind) << c.statement;
    EXPECT_EQ(info("KEPLA", 6), c.rows) << c.statement;
    O_CLCURS("KEPLA");
  }
}

// One look-up: a cursor is created under open_first, then a second create uses given.
struct LookupCase {
  const char* open_first;
  const char* given;
  int code;  // recorded by O_CRCURS(given, ...)
};

// A given name matches a stored name that begins with it: LOC finds LOC_CURS, but LOC_CURS does
// not find LOC. A create whose name matches an open cursor is refused.
TEST_F(CursorTest, NamesAreLookedUpByPrefix) {
  const LookupCase cases[] = {
      {"LOC_CURS", "LOC", kCursorOpen},
      {"LOC_CURS", "LOC_CURS", kCursorOpen},
      {"KEPLA_INSERT", "KEPLA", kCursorOpen},
      {"LOC", "LOC_CURS", 0},  // a shorter stored name does not match
      {"SEL_CURS", "LOC_CURS", 0},
      {"SEL_CURS", "", kCursorOpen},  // the empty name matches every cursor
  };
  for (const LookupCase& c : cases) {
    O_CRCURS(c.open_first, "SELECT * FROM DEPT", 4);
    ASSERT_EQ(errno_(), 0) << errmess();
    O_CRCURS(c.given, "SELECT * FROM DEPT", 4);
    EXPECT_EQ(errno_(), c.code) << c.open_first << " / " << c.given;
    if (c.code == kCursorOpen) {
      EXPECT_EQ(errmess(), "Cursor Open.........");
    }
    // Only a create that succeeded left a second cursor to close. With LOC and LOC_CURS both open,
    // LOC would match either, so the longer name is closed first and one match remains.
    if (c.code == 0) O_CLCURS(c.given);
    O_CLCURS(c.open_first);
    EXPECT_EQ(state().first_cursor, nullptr) << c.open_first;
  }
}

TEST_F(CursorTest, KeplaFindsKeplaInsertWhenThatComesFirst) {
  // Only KEPLA_INSERT is open, so each later call with KEPLA must reach it by prefix, and the
  // count of 2 comes from its placeholders.
  O_CRCURS("KEPLA_INSERT", "INSERT INTO NAMES VALUES (:1, :2)");
  O_READTOT("KEPLA");
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(O_CUINFO("KEPLA", 2).number(), 2);
  O_CLCURS("KEPLA");
  EXPECT_EQ(state().first_cursor, nullptr);
}

TEST_F(CursorTest, EveryColonCountsAsAPlaceholderEvenInALiteral) {
  const std::pair<const char*, int> cases[] = {
      {"SELECT DNAME FROM DEPT", 0},
      {"SELECT DNAME FROM DEPT WHERE LOC = :1", 1},
      {"SELECT 'a:b', DNAME FROM DEPT WHERE LOC = :1", 2},
      {"INSERT INTO NAMES VALUES (:NAME, :CODE)", 2},
  };
  // The colon inside 'a:b' and the one of :1 make 2 in the third case, although the server sees a
  // single placeholder there.
  for (auto [statement, binds] : cases) {
    O_CRCURS("KEPLA", statement, 1);
    EXPECT_EQ(errno_(), 0) << statement << ": " << errmess();
    EXPECT_EQ(info("KEPLA", 2), binds) << statement;
    O_CLCURS("KEPLA");
  }
  // The literal's extra bind area stays unbound; the statement still runs.
  O_CRCURS("KEPLA", "SELECT 'a:b', DNAME FROM DEPT WHERE LOC = :1", 1);
  O_CUBNDN("KEPLA", make_array({Value("DALLAS")}), make_array({Value("C")}));
  EXPECT_EQ(errno_(), 0) << errmess();
  O_CUEXEC("KEPLA", make_array({Value("DALLAS")}));
  EXPECT_EQ(errno_(), 0) << errmess();
  Value literal = blanks(3);
  Value dname = blanks(14);
  O_FTCURS("KEPLA", ref(literal), ref(dname));
  EXPECT_EQ(literal.text(), "a:b");
  EXPECT_EQ(dname.text(), "RESEARCH      ");
  O_CLCURS("KEPLA");
}

TEST_F(CursorTest, DoubleQuotesReachTheServerAsSingleQuotes) {
  // Were the double quotes sent on unchanged, SQL would read DALLAS as a column name and the query
  // would fail instead of giving the row.
  EXPECT_EQ(rows_of("SELECT DNAME FROM DEPT WHERE LOC = \"DALLAS\"", 14),
            std::vector<std::string>{"RESEARCH      "});
}

TEST_F(CursorTest, StatementThatIsNotAQueryHasNoColumns) {
  // With no placeholders the insert runs inside the create, which is why the row can be read back
  // below without an execute call.
  O_CRCURS("KEPLA", "INSERT INTO NAMES VALUES (\"ONE\", \"1\")", 1);
  EXPECT_EQ(errno_(), 0) << errmess();
  EXPECT_EQ(info("KEPLA", 3), 0);
  EXPECT_EQ(state().first_cursor->first_column, nullptr);
  O_CLCURS("KEPLA");
  EXPECT_EQ(rows_of("SELECT NAME FROM NAMES", 10), std::vector<std::string>{"ONE       "});
}

TEST_F(CursorTest, RowsPerFetchZeroGivesEmptyBuffers) {
  // The rows argument is left out and counts as 0. The columns are still described, but their
  // buffers have no bytes, and a fetch leaves the receiving text as it was.
  O_CRCURS("KEPLA", "SELECT DNAME, LOC FROM DEPT");
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(info("KEPLA", 4), 0);
  for (ColumnBlock* c = state().first_cursor->first_column; c; c = c->next) {
    EXPECT_EQ(c->buffer_length, 0u);
  }
  Value dname = blanks(14);
  O_FTCURS("KEPLA", ref(dname));
  EXPECT_EQ(dname.text(), blanks(14));
  O_CLCURS("KEPLA");
}

TEST_F(CursorTest, BoundArraysInsertEveryRow) {
  O_CRCURS("KEPLA_INSERT", "INSERT INTO NAMES VALUES (:1, :2)");
  EXPECT_EQ(errno_(), 0) << errmess();
  // The first name is written at the full 10 characters of its column. The bind area checked below
  // is 10 wide for 3 rows, so its buffer holds 10 * 3 = 30 bytes.
  Array names = make_array({Value("ALPHA     "), Value("BETA"), Value("GAMMA")});
  Array codes = make_array({Value("A1   "), Value("B2"), Value("C3")});
  Array letters = make_array({Value("C"), Value("C")});
  // Value arrays come first, one for each placeholder, and the letters last: two letters for two
  // placeholders, however many rows the arrays hold.
  O_CUBNDN("KEPLA_INSERT", names, codes, letters);
  EXPECT_EQ(errno_(), 0) << errmess();
  BindBlock* first = state().first_cursor->first_bind;
  EXPECT_EQ(first->data_length, 10u);
  EXPECT_EQ(first->rows, 3u);
  EXPECT_EQ(first->buffer_length, 30u);
  EXPECT_EQ(first->type, 1);
  O_CUEXEC("KEPLA_INSERT", names, codes);
  EXPECT_EQ(errno_(), 0) << errmess();
  // Executed again with new values.
  (*names)[0] = Value("DELTA     ");
  (*names)[1] = Value("EPSILON");
  (*names)[2] = Value("ZETA");
  // No new bind is needed, since the new names fit the 10 bytes and 3 rows already set aside. The
  // codes are sent again unchanged, and the table ends with 3 + 3 = 6 rows.
  O_CUEXEC("KEPLA_INSERT", names, codes);
  EXPECT_EQ(errno_(), 0) << errmess();
  O_CLCURS("KEPLA_INSERT");
  EXPECT_EQ(rows_of("SELECT NAME FROM NAMES ORDER BY NAME", 10),
            (std::vector<std::string>{"ALPHA     ", "BETA      ", "DELTA     ", "EPSILON   ",
                                      "GAMMA     ", "ZETA      "}));
}

TEST_F(CursorTest, TypeLettersChooseTheBoundType) {
  O_CRCURS("KEPLA", "INSERT INTO NAMES VALUES (:1, :2)");
  const std::pair<const char*, int> cases[] = {
      {"C", 1}, {"R", 1}, {"Char", 1}, {"D", 12}, {"N", 6}, {"", 6}, {"x", 6}};
  // The first letter decides, as Char gives the same type as C. C and R give 1, D gives 12, and
  // the other texts tried, the empty one included, give 6. Binding again on the same cursor
  // replaces the earlier type.
  for (auto [letter, type] : cases) {
    O_CUBNDN("KEPLA", make_array({Value("ABC")}), make_array({Value(letter)}));
    EXPECT_EQ(state().first_cursor->first_bind->type, type) << letter;
  }
  O_CLCURS("KEPLA");
}

// A call to run and the code it must record; what labels the case in a failure message.
struct BindErrorCase {
  const char* what;
  std::function<void()> call;
  int code;
};

TEST_F(CursorTest, BindAndExecuteErrors) {
  O_CRCURS("PLAIN", "SELECT * FROM DEPT", 1);
  O_CRCURS("BINDS", "INSERT INTO NAMES VALUES (:1, :2)");
  Array one = make_array({Value("ABC")});
  Array letters = make_array({Value("C"), Value("C")});
  // The order matters, because the cases share two cursors. Executing before a bind can only be
  // tried while BINDS is unbound, and the last three cases use the areas that the case named bind
  // sets up: one row, 3 characters wide.
  const BindErrorCase cases[] = {
      {"execute before bind", [&] { O_CUEXEC("BINDS", one, one); }, kNotBindCursor},
      {"bind without placeholders", [&] { O_CUBNDN("PLAIN", one, letters); }, kNotBindCursor},
      {"execute without placeholders", [&] { O_CUEXEC("PLAIN", one); }, kNotBindCursor},
      {"bind unknown", [&] { O_CUBNDN("NOPE", one, letters); }, kCursorNotFound},
      {"execute unknown", [&] { O_CUEXEC("NOPE", one); }, kCursorNotFound},
      {"bind name only", [] { O_CUBNDN("BINDS"); }, kWrongCount},
      {"execute name only", [] { O_CUEXEC("BINDS"); }, kWrongCount},
      {"bind number name", [&] { O_CUBNDN(5, one, letters); }, kWrongKind},
      {"execute number name", [&] { O_CUEXEC(5, one); }, kWrongKind},
      {"bind one array", [&] { O_CUBNDN("BINDS", one); }, 0},
      {"bind", [&] { O_CUBNDN("BINDS", one, one, letters); }, 0},
      {"longer first element", [] {
         // ABCD needs 4 characters where ABC was bound with 3, so the execute is refused rather
         // than cut short.
         O_CUEXEC("BINDS", make_array({Value("ABCD")}), make_array({Value("ABC")}));
       }, kBadBindCall},
      {"more elements than slots", [] {
         // Each element is short enough here, but there are four of them where one row was bound.
         O_CUEXEC("BINDS", make_array({Value("A"), Value("B"), Value("C"), Value("D")}),
                  make_array({Value("A")}));
       }, kBadBindCall},
      {"fits", [&] { O_CUEXEC("BINDS", one, one); }, 0},
  };
  for (const BindErrorCase& c : cases) {
    // Clearing first keeps the code of one case from being taken for the result of the next.
    O_ERRCLEAR();
    c.call();
    EXPECT_EQ(errno_(), c.code) << c.what << ": " << errmess();
  }
  EXPECT_EQ(errmess(), "SUCCESS");
  O_CLCURS("PLAIN");
  O_CLCURS("BINDS");
}

TEST_F(CursorTest, CreateArgumentAndServerErrors) {
  // Passed by reference below, to show that a reference to a number is not accepted as the rows
  // argument.
  Value number = 1;
  const BindErrorCase cases[] = {
      {"number name", [] { O_CRCURS(1, "SELECT * FROM DEPT", 1); }, kWrongKind},
      {"no statement", [] { O_CRCURS("KEPLA"); }, kWrongKind},
      {"text rows", [] { O_CRCURS("KEPLA", "SELECT * FROM DEPT", "1"); }, kWrongKind},
      {"rows by reference", [&] { O_CRCURS("KEPLA", "SELECT * FROM DEPT", ref(number)); },
       kWrongKind},
      {"unknown table", [] { O_CRCURS("KEPLA", "SELECT * FROM NO_SUCH_TABLE", 1); }, -942},
      {"bad statement", [] { O_CRCURS("KEPLA", "SELEC * FROM DEPT", 1); }, -900},
  };
  for (const BindErrorCase& c : cases) {
    c.call();
    EXPECT_EQ(errno_(), c.code) << c.what << ": " << errmess();
    // A create that fails on its arguments or on the statement itself must leave no block in the
    // chain, so these cases need no close.
    EXPECT_EQ(state().first_cursor, nullptr) << c.what;
  }
}

TEST_F(CursorTest, FailedExecutionNumbersTheCursorAndClosingRecordsCursorClosed) {
  O_INSTRU("CREATE TABLE MUST (X CHAR(5) NOT NULL)");
  ASSERT_EQ(errno_(), 0) << errmess();
  // The statement is well formed and fails only when it runs, as NULL meets a NOT NULL column.
  // Unlike a statement the server cannot parse, this leaves the cursor in the chain, and it still
  // has to be closed to give its memory back.
  O_CRCURS("KEPLA", "INSERT INTO MUST VALUES (NULL)");
  EXPECT_EQ(errno_(), -1400) << errmess();
  EXPECT_EQ(info("KEPLA", 1), -99);
  std::size_t before = pool_bytes_in_use();
  O_CLCURS("KEPLA");
  EXPECT_EQ(state().first_cursor, nullptr);
  EXPECT_EQ(errno_(), 0);  // -12, then the status of the close
  EXPECT_LT(pool_bytes_in_use(), before);
  O_CLCURS("KEPLA");
  EXPECT_EQ(errno_(), kCursorNotFound);
}

TEST_F(CursorTest, CursorWhoseOracleCursorIsGoneStaysAndRecordsCursorClosed) {
  O_CRCURS("KEPLA", "SELECT * FROM DEPT", 1);
  CursorBlock* cursor = state().first_cursor;
  // The byte is kept so that the cursor can be repaired after the failed close; without it the
  // last close could not succeed.
  std::uint8_t saved = cursor->cursor_area[16];
  cursor->cursor_area[16] = ' ';
  O_CLCURS("KEPLA");
  EXPECT_EQ(errno_(), kCursorClosed);
  EXPECT_EQ(errmess(), "Cursor Closed.......");
  // A close that records kCursorClosed keeps the block, so the pointer is still valid for the
  // repair that follows.
  EXPECT_EQ(state().first_cursor, cursor);
  cursor->cursor_area[16] = saved;
  O_CLCURS("KEPLA");
  EXPECT_EQ(errno_(), 0);
}

TEST_F(CursorTest, ClosingByPrefixGivesBackTheWholeName) {
  std::size_t before = pool_bytes_in_use();
  O_CRCURS("KEPLA_INSERT", "INSERT INTO NAMES VALUES (:1, :2)");
  O_CLCURS("KEPLA");
  EXPECT_EQ(state().first_cursor, nullptr);
  // The stored name has 12 characters and the given one 5. The byte count returns to its start
  // only if the close frees by the stored length.
  EXPECT_EQ(pool_bytes_in_use(), before);
}

TEST_F(CursorTest, ChainKeepsItsHeadAndTail) {
  for (const char* name : {"A1", "B1", "C1"}) O_CRCURS(name, "SELECT * FROM DEPT", 1);
  O_CLCURS("C1");
  // With the tail C1 gone, the chain is A1, B1, and the tail must have moved back to B1. Otherwise
  // D1 would be linked behind a freed block.
  EXPECT_EQ(state().last_cursor, state().first_cursor->next);
  O_CRCURS("D1", "SELECT * FROM DEPT", 1);
  O_CLCURS("A1");
  EXPECT_EQ(std::string_view(state().first_cursor->name, 2), "B1");
  EXPECT_EQ(std::string_view(state().last_cursor->name, 2), "D1");
  O_CLCURS("B1");
  O_CLCURS("D1");
  EXPECT_EQ(state().first_cursor, nullptr);
  EXPECT_EQ(state().last_cursor, nullptr);
}

TEST_F(CursorTest, RowidNamesTheLastRowFetched) {
  O_CRCURS("KEPLA", "SELECT DNAME FROM DEPT WHERE DEPTNO = 30", 1);
  Value dname = blanks(14);
  O_FTCURS("KEPLA", ref(dname));
  // The row id is asked for while the cursor is open, as it is looked up by the cursor's name.
  Value rowid = O_ROWID("KEPLA");
  O_CLCURS("KEPLA");
  ASSERT_TRUE(rowid.is_text());
  // The form is 8, 4 and 4 characters with a dot between, 8 + 1 + 4 + 1 + 4 = 18, which puts the
  // dots at 8 and 13.
  ASSERT_EQ(rowid.text().size(), 18u) << rowid.text();
  EXPECT_EQ(rowid.text()[8], '.');
  EXPECT_EQ(rowid.text()[13], '.');
  EXPECT_EQ(rows_of("SELECT DNAME FROM DEPT WHERE ROWID = \"" + rowid.text() + "\"", 14),
            std::vector<std::string>{"SALES         "});
  EXPECT_TRUE(O_ROWID("NOPE").is_nil());
  EXPECT_EQ(errno_(), kCursorNotFound);
  EXPECT_TRUE(O_ROWID(5).is_nil());
  EXPECT_EQ(errno_(), kWrongKind);
}

TEST_F(CursorTest, ValueListBindsOnePlaceholderEach) {
  O_CRCURS("KEPLA", "SELECT DNAME FROM DEPT WHERE LOC = :1 OR LOC = :2", 1);
  // In this form one array holds a single value for each placeholder, where O_CUBNDN takes a whole
  // array of rows for each.
  Array values = make_array({Value("DALLAS"), Value("BOSTON")});
  O_CUBNDV("KEPLA", values, make_array({Value("C"), Value("C")}));
  EXPECT_EQ(errno_(), 0) << errmess();
  O_CUEXEV("KEPLA", values);
  EXPECT_EQ(errno_(), 0) << errmess();
  Value first = blanks(14);
  O_FTCURS("KEPLA", ref(first));
  // The query has no ORDER BY, so either department may come first.
  EXPECT_TRUE(first.text() == "RESEARCH      " || first.text() == "OPERATIONS    ") << first.text();
  // CHICAGO! has 8 characters, more than the 6 of DALLAS that was bound.
  O_CUEXEV("KEPLA", make_array({Value("CHICAGO!")}));
  EXPECT_EQ(errno_(), kBadBindCall);
  O_CLCURS("KEPLA");
}

// The exact form: the text as given (a double quote stays one, a colon in
// a literal is text) and one bind area per placeholder number given.
TEST_F(CursorTest, AnExactCursorKeepsItsTextAndBindsThePlaceholderNumbersGiven) {
  // C++ allows no array of length zero, so a dummy element stands here and the span is given a
  // length of 0.
  const int none[] = {0};
  open_exact_cursor("KEPLA", "SELECT \"DNAME\" || ':\"' FROM DEPT WHERE DEPTNO = 20", 1,
                    std::span<const int>(none, 0));
  EXPECT_EQ(errno_(), 0) << errmess();
  EXPECT_EQ(info("KEPLA", 2), 0);
  // RESEARCH, the colon and the quote make 10 characters, and 6 blanks fill the 16. Turned into
  // single quotes, DNAME would have come back as a literal instead of the column.
  Value dname = blanks(16);
  O_FTCURS("KEPLA", ref(dname));
  EXPECT_EQ(dname.text(), "RESEARCH:\"      ");
  O_CLCURS("KEPLA");

  // Two numbers give two bind areas, although the highest is 3.
  const int numbers[] = {1, 3};
  open_exact_cursor("KEPLA", "SELECT DNAME FROM DEPT WHERE LOC = :3 AND DEPTNO = :1", 1,
                    numbers);
  EXPECT_EQ(errno_(), 0) << errmess();
  EXPECT_EQ(info("KEPLA", 2), 2);
  // Values follow the order of the numbers given, not of the text: 40 goes to :1 and BOSTON to :3,
  // which stands first in the statement. Swapped, they would match no department.
  Array values = make_array({Value("40"), Value("BOSTON")});
  O_CUBNDV("KEPLA", values, make_array({Value("C"), Value("C")}));
  EXPECT_EQ(errno_(), 0) << errmess();
  O_CUEXEV("KEPLA", values);
  EXPECT_EQ(errno_(), 0) << errmess();
  Value first = blanks(14);
  O_FTCURS("KEPLA", ref(first));
  EXPECT_EQ(first.text(), "OPERATIONS    ");
  O_CLCURS("KEPLA");
}

}  // namespace
}  // namespace kepla::access
