// The dialect's parser: how operators group (Oracle's precedence), what a
// name, a placeholder and a pseudo-column read as, and the errors of texts
// that are no statement.
#include <gtest/gtest.h>

#include <string>

#include "engine/dialect/parser.h"

namespace kepla::engine::dialect {
namespace {

// The tree of an expression, every operation in parentheses.
std::string shape(const Expr& e) {
  // The operands are written up front, each with a space before it, which is why the expected
  // texts have forms such as "DECODE( A 1 'x' NULL)".
  std::string args;
  for (const ExprPtr& a : e.args) args += " " + shape(*a);
  switch (e.kind) {
    // A binary node leaves args unused and writes its two operands again, so that the operator can
    // stand between them.
    case ExprKind::kBinary: return "(" + shape(*e.args[0]) + " " + e.text + " " + shape(*e.args[1]) + ")";
    case ExprKind::kUnary: return "(" + e.text + args + ")";
    case ExprKind::kColumn: {
      std::string name;
      for (const std::string& p : e.parts) name += (name.empty() ? "" : ".") + p;
      return name;
    }
    case ExprKind::kRowid: return "ROWID";
    case ExprKind::kPlaceholder: return ":" + e.text;
    case ExprKind::kString: return "'" + e.text + "'";
    case ExprKind::kNull: return "NULL";
    case ExprKind::kFunction: return e.text + "(" + args + ")";
    case ExprKind::kDecode: return "DECODE(" + args + ")";
    case ExprKind::kPrior: return "(PRIOR" + args + ")";
    case ExprKind::kOuterMark: return shape(*e.args[0]) + "(+)";
    case ExprKind::kIsNull: return std::string("(") + (e.negated ? "NOT NULL" : "NULL") + args + ")";
    case ExprKind::kBetween: return "(BETWEEN" + args + ")";
    case ExprKind::kPseudo:
    case ExprKind::kNumber: return e.text;
    // A kind without a case shows up as "?" in the comparison, so a test that needs a new kind
    // must first give it a form above.
    default: return "?";
  }
}

// The first select-list item (for a query) or the WHERE condition.
std::string parsed(const std::string& sql, Error* error = nullptr) {
  const Tokens tokens = tokenize(sql);
  Statement statement;
  // The end passed is the index of the last token. This relies on tokenize giving at least one
  // token: with none, the unsigned size() - 1 would wrap round to a huge index.
  Error e = parse_statement(tokens.tokens, 0, tokens.tokens.size() - 1, statement);
  // Copied out before the early return, so that the caller gets the error as well as its text.
  if (error) *error = e;
  if (e) return "ORA-" + std::to_string(e.code);
  // This step needs a query with at least one block. Texts of other statements can go through this
  // helper only when they fail to parse and return above.
  const Select& s = *statement.query->blocks.front();
  // The condition wins over the select list, so a case about a select item must have no WHERE.
  if (s.where) return shape(*s.where);
  return shape(*s.items.front().expr);
}

// || and + share one level and group from the left, hence (('A' || 1) + 2). Some forms are gone
// once parsed: != and ^= become <>, '' becomes NULL, and a quantified list is spelled out, with
// AND for ALL and OR for ANY or SOME. A + 1 > ALL (1, B) thus reads ((A + 1) > 1) AND ((A + 1) >
// B), the left side being repeated, and a list of one value needs no connective.
TEST(Parser, OperatorsGroupAsInOracle) {
  struct Case {
    const char* sql;
    const char* shape;
  } cases[] = {
      {"SELECT 1 + 2 || 3 FROM DUAL", "((1 + 2) || 3)"},
      {"SELECT 'A' || 1 + 2 FROM DUAL", "(('A' || 1) + 2)"},
      {"SELECT 1 + 2 * 3 - 4 FROM DUAL", "((1 + (2 * 3)) - 4)"},
      {"SELECT -A * -B FROM T", "((- A) * (- B))"},
      {"SELECT (HIREDATE) + 1 FROM EMP", "(HIREDATE + 1)"},
      {"SELECT A FROM T WHERE A = 1 OR B = 2 AND NOT C = 3", "((A = 1) OR ((B = 2) AND (NOT (C = 3))))"},
      {"SELECT A FROM T WHERE A != 1 AND B ^= 2", "((A <> 1) AND (B <> 2))"},
      {"SELECT A FROM T WHERE A BETWEEN 1 AND 2 AND B IS NOT NULL", "((BETWEEN A 1 2) AND (NOT NULL B))"},
      {"SELECT A FROM T WHERE E.DEPTNO = D.DEPTNO(+)", "(E.DEPTNO = D.DEPTNO(+))"},
      {"SELECT A FROM T WHERE PRIOR EMPNO = MGR", "((PRIOR EMPNO) = MGR)"},
      {"SELECT SCOTT.EMP.ENAME FROM SCOTT.EMP", "SCOTT.EMP.ENAME"},
      {"SELECT E.ROWID, ROWNUM, LEVEL FROM EMP E", "ROWID"},
      {"SELECT DECODE(A, 1, 'x', NULL) FROM T", "DECODE( A 1 'x' NULL)"},
      {"SELECT '' FROM DUAL", "NULL"},
      {"SELECT A FROM T WHERE A = :01", "(A = :01)"},
      {"SELECT A FROM T WHERE A + 1 > ALL (1, B) OR A = SOME (2)", "((((A + 1) > 1) AND ((A + 1) > B)) OR (A = 2))"},
      {"SELECT A FROM T WHERE NOT A <> ANY (1, 2)", "(NOT ((A <> 1) OR (A <> 2)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.sql), c.shape) << c.sql;
}

// Names are compared without regard to case and numbers without leading zeros: :3, :01, :1 give
// the two names 3 and 1. One placeholder that is not a number, as :x beside :1, is enough to make
// the statement not numbered.
TEST(Parser, PlaceholdersAreNumberedOnceInOrderOfAppearance) {
  struct Case {
    const char* sql;
    std::vector<std::string> names;
    bool numbered;
  } cases[] = {
      {"SELECT A FROM T WHERE A = :3 AND B = :01 AND C = :1", {"3", "1"}, true},
      {"SELECT A FROM T WHERE A = :x AND B = :1 AND C = :X", {"X", "1"}, false},
  };
  for (const Case& c : cases) {
    const Tokens tokens = tokenize(c.sql);
    Statement statement;
    // A failed parse ends the test here, since the names of a half-read statement would mean
    // nothing.
    ASSERT_FALSE(parse_statement(tokens.tokens, 0, tokens.tokens.size() - 1, statement)) << c.sql;
    EXPECT_EQ(statement.placeholders, c.names) << c.sql;
    EXPECT_EQ(statement.numbered_placeholders, c.numbered) << c.sql;
  }
}

TEST(Parser, TextsThatAreNoStatementGetOraclesErrors) {
  struct Case {
    const char* sql;
    int code;
  } cases[] = {
      {"FROBNICATE EMP", 900},
      {"SELECT ENAME EMP", 923},
      {"SELECT COUNT(* FROM EMP", 907},
      {"SELECT A FROM T)", 933},
      {"SELECT A FROM T LIMIT 1", 933},
      {"SELECT SAL / FROM EMP", 936},
      {"SELECT A FROM T WHERE A IS 1", 920},
      {"SELECT A FROM T;", 911},
      {"SELECT \"Emp\" FROM T", 439},
      {"INSERT T VALUES (1)", 925},
      {"INSERT INTO T (A) 1", 926},
      {"UPDATE T A = 1", 927},
      {"SELECT A FROM T START WITH A = 1", 905},
  };
  for (const Case& c : cases) {
    Error e;
    // Only the error counts here, and the returned text is dropped.
    parsed(c.sql, &e);
    EXPECT_EQ(e.code, c.code) << c.sql << ": " << e.text;
  }
}

// The texts reach their depth by different routes: parentheses, a long sum, unary minus, NOT and
// nested sub-queries. A guard on one route alone would let another exhaust the stack.
TEST(Parser, NestingBeyondTheLimitIsRefusedNotCrashed) {
  const int deep = 20000;
  const std::string texts[] = {
      "SELECT " + std::string(deep, '(') + "1" + std::string(deep, ')') + " FROM DUAL",
      [&] {
        std::string sql = "SELECT 1";
        // There is no nesting in the text, but + groups from the left, so the tree grows one level
        // deeper with each term.
        for (int i = 0; i < deep; ++i) sql += " + 1";
        return sql + " FROM DUAL";
      }(),
      [&] {
        std::string sql = "SELECT ";
        // The space matters: without it the signs would run together into --, which starts a
        // comment in SQL.
        for (int i = 0; i < deep; ++i) sql += "- ";
        return sql + "1 FROM DUAL";
      }(),
      [&] {
        std::string sql = "SELECT A FROM T WHERE ";
        for (int i = 0; i < deep; ++i) sql += "NOT ";
        return sql + "A = 1";
      }(),
      [&] {
        std::string sql;
        for (int i = 0; i < deep; ++i) sql += "SELECT A FROM (";
        return sql + "SELECT A FROM T" + std::string(deep, ')');
      }(),
  };
  for (const std::string& sql : texts) {
    Error e;
    parsed(sql, &e);
    // The texts run to many thousands of characters, so the message shows just their beginning.
    EXPECT_EQ(e.code, 439) << sql.substr(0, 40);
  }
  // The other side of the limit: 150 levels of parentheses must still parse, so the limit may be
  // lowered only as far as this text allows.
  Error e;
  parsed("SELECT " + std::string(150, '(') + "1" + std::string(150, ')') + " FROM DUAL", &e);
  EXPECT_FALSE(e) << e.text;
}

}  // namespace
}  // namespace kepla::engine::dialect
