// Random queries and data changes over the dialect's forms, generated from a small grammar
// with a fixed seed and run on the embedded engine (under the sanitizers
// in the test command). Every query must either deliver its rows or fail
// with an Oracle error of its own: never crash, and never be rendered into
// SQL that SQLite refuses (which would surface as ORA-00600 or as
// ORA-00900 with SQLite's message). Numbers at and beyond the ends of
// NUMBER's range go in: none beyond it comes out or is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/sqlite/scratch_database.h"

namespace kepla::engine {
namespace {

class Grammar {
 public:
  explicit Grammar(unsigned seed) : random_(seed) {}

  // A data change whose rows a random condition picks.
  std::string change() {
    // The condition may name columns of both E and D, which the changed table alone does not
    // offer, so it is wrapped in a sub-query that joins the two.
    const std::string rows = "(SELECT E.EMPNO FROM EMP E, DEPT D WHERE " + condition(0) + ")";
    switch (pick(3)) {
      case 0: return "UPDATE EMP SET SAL = NVL(SAL, 0) + 1, HIREDATE = HIREDATE + 1 WHERE EMPNO IN " + rows;
      case 1: return "DELETE FROM EMP WHERE EMPNO IN " + rows;
      default:
        return "INSERT INTO BONUS SELECT E.ENAME, E.JOB, " + value(1) + ", E.COMM FROM EMP E, DEPT D WHERE " +
               condition(0);
    }
  }

  // Joins a further block with a chance of one in four each time, so the chain ends by itself.
  // Each block selects exactly two columns, which the set operators need and which keeps ORDER BY
  // 1 or 2 in range.
  std::string query(int depth = 0) {
    std::string sql = block(depth);
    while (pick(4) == 0) {
      static const char* kOperators[] = {" UNION ", " UNION ALL ", " INTERSECT ", " MINUS "};
      sql += kOperators[pick(4)] + block(depth);
    }
    if (pick(2) == 0) sql += " ORDER BY " + std::to_string(1 + pick(2)) + (pick(2) ? " DESC" : "");
    return sql;
  }

 private:
  // A number from 0 to n - 1; n must be at least 1. The callers' counts must match the lengths of
  // the arrays they index.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string column() {
    static const char* kColumns[] = {"E.EMPNO", "E.ENAME", "E.SAL", "E.COMM", "E.HIREDATE", "E.DEPTNO",
                                     "E.MGR",   "E.JOB",   "D.DNAME", "D.DEPTNO", "D.LOC", "ROWNUM"};
    return kColumns[pick(12)];
  }

  std::string value(int depth) {
    switch (depth > 2 ? pick(4) : pick(12)) {
      case 0: return column();
      case 1: return pick(8) == 0 ? extreme_number() : std::to_string(pick(3000) - 100);
      case 2: return pick(2) ? "'17-DEC-80'" : "'CLERK'";
      case 3: return pick(2) ? "NULL" : "SYSDATE";
      case 4: return value(depth + 1) + (pick(2) ? " + " : " - ") + value(depth + 1);
      case 5: return value(depth + 1) + (pick(2) ? " * " : " / ") + value(depth + 1);
      case 6: return value(depth + 1) + " || " + value(depth + 1);
      case 7: return "(" + value(depth + 1) + ")";
      case 8: return "NVL(" + value(depth + 1) + ", " + value(depth + 1) + ")";
      case 9:
        return "DECODE(" + value(depth + 1) + ", " + value(depth + 1) + ", " + value(depth + 1) + ", " +
               value(depth + 1) + ")";
      case 10: {
        static const char* kCalls[] = {"GREATEST(", "TO_CHAR(", "SUBSTR(", "ROUND(", "ADD_MONTHS(",
                                       "LPAD(",     "POWER(",   "MOD(",    "TRUNC("};
        return kCalls[pick(9)] + value(depth + 1) + ", " + value(depth + 1) + ")";
      }
      default: return pick(2) ? "- " + value(depth + 1) : "(SELECT MAX(SAL) FROM EMP)";
    }
  }

  // A number at or beyond the ends of NUMBER's range or of the integers,
  // as a literal or a text.
  std::string extreme_number() {
    static const char* kNumbers[] = {
        "9.99999999999999E125", "1E125",  "1E126", "-1E126", "1E-130", "1E-131", "1E308", "1E309",
        "9223372036854775807",  "9223372036854775808", "'1E200'", "'-1E309'", ".00000000000000000001",
        "99999999999999999999999999999999999999"};
    return kNumbers[pick(14)];
  }

  // Beyond depth 2 only a comparison is made, and its values are then leaves. AND and OR are
  // joined without parentheses, so the engine's own precedence decides the grouping.
  std::string condition(int depth) {
    static const char* kComparisons[] = {" = ", " <> ", " < ", " > ", " <= ", " >= "};
    switch (depth > 2 ? 0 : pick(7)) {
      case 0: return value(depth + 1) + kComparisons[pick(6)] + value(depth + 1);
      case 1: return condition(depth + 1) + " AND " + condition(depth + 1);
      case 2: return condition(depth + 1) + " OR " + condition(depth + 1);
      case 3: return "E.DEPTNO = D.DEPTNO(+)";
      case 4: return value(depth + 1) + " IS " + (pick(2) ? "NOT " : "") + "NULL";
      case 5: return "ROWNUM " + std::string(kComparisons[pick(6)]) + std::to_string(pick(5));
      default: return value(depth + 1) + " BETWEEN " + value(depth + 1) + " AND " + value(depth + 1);
    }
  }

  std::string block(int depth) {
    std::string sql = std::string("SELECT ") + (pick(5) == 0 ? "DISTINCT " : "");
    if (pick(6) == 0) {
      sql += "LEVEL, E.ENAME FROM EMP E";
      if (pick(2)) sql += " START WITH E.MGR IS NULL";
      sql += pick(2) ? " CONNECT BY PRIOR E.EMPNO = E.MGR" : " CONNECT BY E.EMPNO = PRIOR E.MGR";
      if (pick(2)) sql += " AND LEVEL < " + std::to_string(pick(4) + 1);
      return sql;
    }
    if (pick(5) == 0) {
      sql += "COUNT(*), MAX(" + value(depth + 2) + "), SUM(" + value(depth + 2) + ") FROM EMP E, DEPT D";
    } else {
      sql += value(depth) + ", " + value(depth) + " FROM EMP E, DEPT D";
    }
    if (pick(3)) sql += " WHERE " + condition(depth);
    else sql += " WHERE 1 = 1";
    if (depth < 1 && pick(4) == 0) {
      sql += " AND E.SAL IN (SELECT E.SAL FROM EMP E, DEPT D WHERE " + condition(depth + 1) + ")";
    }
    return sql;
  }

  std::mt19937 random_;
};

// The seed and count of a run: the fixed ones, or KEPLA_RANDOM_SEED and
// KEPLA_RANDOM_COUNT for a longer search by hand.
unsigned seed_or(unsigned seed) {
  const char* given = std::getenv("KEPLA_RANDOM_SEED");
  return given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : seed;
}
int count_or(int count) {
  const char* given = std::getenv("KEPLA_RANDOM_COUNT");
  return given ? std::atoi(given) : count;
}

// A number a driver delivered is within NUMBER's range.
bool in_number_range(const Cell& cell) {
  const auto* real = std::get_if<double>(&cell);
  if (!real) return true;
  const double size = std::fabs(*real);
  return size < 1e126 && (size == 0 || size >= 1e-130);
}

TEST(DialectRandom, QueriesGiveRowsOrOracleErrors) {
  test_support::ScratchDatabase scratch;
  std::unique_ptr<Connection> connection;
  ASSERT_FALSE(connect("SCOTT", "TIGER", connection));
  Grammar grammar(seed_or(20261224));
  const int count = count_or(1500);
  int delivered = 0;
  for (int n = 0; n < count; ++n) {
    const std::string sql = grammar.query();
    SCOPED_TRACE(sql);
    std::unique_ptr<Statement> statement;
    Error e = connection->prepare(sql, statement);
    if (!e) e = statement->execute();
    while (!e) {
      Row row;
      bool end = false;
      e = statement->fetch(row, end);
      if (end) {
        ++delivered;
        break;
      }
      for (const Cell& cell : row.cells) EXPECT_TRUE(in_number_range(cell));
    }
    if (!e) continue;
    EXPECT_GT(e.code, 0);
    EXPECT_EQ(e.text.rfind("ORA-", 0), 0u) << e.text;
    EXPECT_NE(e.code, 600) << e.text;
    EXPECT_FALSE(e.code == 900 && e.text.find('(') != std::string::npos) << e.text;
  }
  // The grammar makes mostly valid queries: most must run.
  EXPECT_GT(delivered, count * 4 / 15);
}

TEST(DialectRandom, DataChangesSucceedOrGiveOracleErrors) {
  test_support::ScratchDatabase scratch;
  std::unique_ptr<Connection> connection;
  ASSERT_FALSE(connect("SCOTT", "TIGER", connection));
  Grammar grammar(seed_or(19801217));
  const int count = count_or(500);
  int done = 0;
  for (int n = 0; n < count; ++n) {
    const std::string sql = grammar.change();
    SCOPED_TRACE(sql);
    std::unique_ptr<Statement> statement;
    Error e = connection->prepare(sql, statement);
    if (!e) e = statement->execute();
    if (!e) ++done;
    if (e) {
      EXPECT_EQ(e.text.rfind("ORA-", 0), 0u) << e.text;
      EXPECT_NE(e.code, 600) << e.text;
      EXPECT_FALSE(e.code == 900 && e.text.find('(') != std::string::npos) << e.text;
    }
    // Nothing beyond NUMBER's range was stored.
    for (const char* read : {"SELECT SAL, COMM FROM EMP", "SELECT SAL, COMM FROM BONUS"}) {
      std::unique_ptr<Statement> check;
      ASSERT_FALSE(connection->prepare(read, check));
      ASSERT_FALSE(check->execute());
      for (bool end = false; !end;) {
        Row row;
        ASSERT_FALSE(check->fetch(row, end));
        for (const Cell& cell : row.cells) EXPECT_TRUE(in_number_range(cell));
      }
    }
    ASSERT_FALSE(connection->rollback());
  }
  EXPECT_GT(done, count / 5);
}

}  // namespace
}  // namespace kepla::engine
