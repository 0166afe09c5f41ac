// The operator's text read as SQL reads it: the statements of a script,
// the placeholders of a statement, and the passwords taken out of a
// statement before it is kept.
#include "sql/script_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kepla::sql {
namespace {

using Texts = std::vector<std::string>;

// A piece comes back without its terminator, and one holding only blanks and comments is dropped,
// so " ;;" adds no empty statement. A comment beside real SQL stays in the text. A slash ends the
// statement only when it stands alone on the last line: in "10\n/\n2" it is a division and the
// text stays whole. A quote left open runs to the end of the text, so the semicolon after it
// splits nothing.
TEST(ScriptTextTest, StatementsEndAtASemicolonOrALastSlashOutsideLiteralsAndComments) {
  struct Case {
    const char* text;
    Texts statements;
  } cases[] = {
      {"SELECT 1 FROM DUAL", {"SELECT 1 FROM DUAL"}},
      {"SELECT 1 FROM DUAL;", {"SELECT 1 FROM DUAL"}},
      {"SELECT 1 FROM DUAL ;;", {"SELECT 1 FROM DUAL"}},
      {"DELETE FROM EMP;\n", {"DELETE FROM EMP"}},
      {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
      {"SELECT 'a;b' FROM DUAL", {"SELECT 'a;b' FROM DUAL"}},
      {"SELECT 'it''s; here' FROM DUAL;", {"SELECT 'it''s; here' FROM DUAL"}},
      {"SELECT \"A;B\" FROM T", {"SELECT \"A;B\" FROM T"}},
      {"SELECT 1 -- one; two\nFROM DUAL", {"SELECT 1 -- one; two\nFROM DUAL"}},
      {"SELECT 1 /* a; b */ FROM DUAL", {"SELECT 1 /* a; b */ FROM DUAL"}},
      {"SELECT 1 FROM DUAL\n/", {"SELECT 1 FROM DUAL"}},
      {"SELECT 1 FROM DUAL\n  /  ", {"SELECT 1 FROM DUAL"}},
      {"SELECT 10\n/\n2 FROM DUAL", {"SELECT 10\n/\n2 FROM DUAL"}},
      {"SELECT '\n/' FROM DUAL", {"SELECT '\n/' FROM DUAL"}},
      {"-- a note only;\n", {}},
      {"/* nothing */ ; ;", {}},
      {"", {}},
      {"SELECT 'open; FROM DUAL", {"SELECT 'open; FROM DUAL"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_statements(c.text), c.statements) << c.text;
}

// Names are folded to capitals and listed once, so :dept and :DEPT share number 1. A double colon
// is a cast, and a colon with no name after it is no placeholder.
TEST(ScriptTextTest, PlaceholdersOutsideLiteralsAndCommentsInTheServersBindingOrder) {
  struct Case {
    const char* statement;
    Texts names;
    // When all names are digits, the number is the one written: :3, :1, :01 give 1 and 3, sorted,
    // with :01 the same as :1. One lettered name changes that to order of first appearance, so in
    // :B, :1 the name "1" gets number 2.
    std::vector<int> numbers;
  } cases[] = {
      {"SELECT TO_CHAR(HIREDATE, 'DD-MON-YYYY HH24:MI') FROM EMP", {}, {}},
      {"SELECT 1 FROM DUAL -- at 10:30\n", {}, {}},
      {"SELECT 1 /* :X */ FROM DUAL", {}, {}},
      {"SELECT \"A:B\" FROM T", {}, {}},
      {"SELECT x::text FROM t", {}, {}},
      {"SELECT ENAME FROM EMP WHERE DEPTNO = :dept AND JOB = :Job OR DEPTNO = :DEPT",
       {"DEPT", "JOB"},
       {1, 2}},
      {"SELECT :3, :1, :01 FROM DUAL", {"1", "3"}, {1, 3}},
      {"SELECT :B, :1 FROM DUAL", {"B", "1"}, {1, 2}},
      {"SELECT ':A', :B FROM DUAL", {"B"}, {1}},
      {"SELECT 1 FROM DUAL WHERE 1 = :", {}, {}},
  };
  for (const Case& c : cases) {
    Texts names;
    std::vector<int> numbers;
    // The names and numbers are gathered in the order returned, so the comparison checks the order
    // too.
    for (const Placeholder& p : placeholders_of(c.statement)) {
      names.push_back(p.name);
      numbers.push_back(p.number);
    }
    EXPECT_EQ(names, c.names) << c.statement;
    EXPECT_EQ(numbers, c.numbers) << c.statement;
  }
}

// Only the password and its quotes go; blanks, line breaks and case around it stay, which leaves
// two blanks before "valid". A quoted password goes whole, even with a blank or a doubled quote
// inside, and a bare one ends before the semicolon. PASSWORD NULL and a column called PASSWORD are
// left alone.
TEST(ScriptTextTest, APasswordAfterIdentifiedByIsTakenOut) {
  struct Case {
    const char* statement;
    const char* kept;
  } cases[] = {
      {"GRANT CONNECT TO U IDENTIFIED BY secret", "GRANT CONNECT TO U IDENTIFIED BY "},
      {"grant connect to u identified by \"Se cret\";", "grant connect to u identified by ;"},
      {"ALTER USER U IDENTIFIED  BY\n'x' ACCOUNT", "ALTER USER U IDENTIFIED  BY\n ACCOUNT"},
      {"GRANT CONNECT TO A IDENTIFIED BY P1; GRANT CONNECT TO B IDENTIFIED BY P2",
       "GRANT CONNECT TO A IDENTIFIED BY ; GRANT CONNECT TO B IDENTIFIED BY "},
      {"SELECT 'IDENTIFIED BY x' FROM DUAL", "SELECT 'IDENTIFIED BY x' FROM DUAL"},
      {"SELECT 1 FROM DUAL -- IDENTIFIED BY x", "SELECT 1 FROM DUAL -- IDENTIFIED BY x"},
      {"SELECT IDENTIFIED FROM T", "SELECT IDENTIFIED FROM T"},
      {"ALTER ROLE u WITH LOGIN PASSWORD 'se''cret'", "ALTER ROLE u WITH LOGIN PASSWORD "},
      {"alter role u encrypted password 'x' valid until 'infinity'",
       "alter role u encrypted password  valid until 'infinity'"},
      {"ALTER ROLE u PASSWORD NULL", "ALTER ROLE u PASSWORD NULL"},
      {"SELECT PASSWORD FROM T WHERE PASSWORD = 'x'", "SELECT PASSWORD FROM T WHERE PASSWORD = 'x'"},
      {"GRANT CONNECT TO U IDENTIFIED BY", "GRANT CONNECT TO U IDENTIFIED BY"},
  };
  for (const Case& c : cases) EXPECT_EQ(without_passwords(c.statement), c.kept) << c.statement;
}

}  // namespace
}  // namespace kepla::sql
