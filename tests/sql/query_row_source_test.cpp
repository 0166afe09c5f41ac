// The query's row source against the engine: its columns, its cells, a
// result longer than the ring (read forward, read back by running the query
// again), the memory it holds, and a long move stopped with Esc.
#include "sql/query_row_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/logon.h"
#include "screen/headless/headless_backend.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "sql/sql_statement.h"
#include "support/scenario.h"
#include "value/text.h"

namespace kepla::sql {
namespace {

using screen::RowRead;
using value::Value;

// The pairs of EMPNOs joined with EMP, ordered: 14 * 14 * 14 = 2744 rows,
// row r (from 0) holding the EMPNOs e[r / 196], e[r / 14 % 14], e[r % 14].
constexpr const char* kPairs = "CREATE TABLE PAIRS (A NUMBER, B NUMBER)";
constexpr const char* kFillPairs = "INSERT INTO PAIRS SELECT X.EMPNO, Y.EMPNO FROM EMP X, EMP Y";
constexpr const char* kLongQuery = "SELECT P.A, P.B, E.EMPNO FROM PAIRS P, EMP E ORDER BY 1, 2, 3";
constexpr std::int64_t kLongRows = 2744;

class QueryRowSourceTest : public testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SCOTT", "TIGER");
    {
      std::vector<Value> cells;
      ASSERT_EQ(run_statement("SELECT EMPNO FROM EMP ORDER BY EMPNO"), Ran::query);
      QueryRowSource rows("SELECT EMPNO FROM EMP ORDER BY EMPNO");
      for (std::int64_t r = 1; rows.read_row(r, cells) == RowRead::row; ++r)
        empno_.push_back(cells[0].number());
    }
    ASSERT_EQ(empno_.size(), 14u);
    ASSERT_EQ(run_statement(kPairs), Ran::done) << access::O_ERRMESS().text_or_empty();
    ASSERT_EQ(run_statement(kFillPairs), Ran::done) << access::O_ERRMESS().text_or_empty();
  }

  // The cells row r (from 1) of kLongQuery must hold.
  std::vector<double> long_row(std::int64_t r) const {
    const auto i = static_cast<std::size_t>(r - 1);
    return {empno_[i / 196], empno_[i / 14 % 14], empno_[i % 14]};
  }

  static std::vector<double> numbers(const std::vector<Value>& cells) {
    std::vector<double> out;
    for (const Value& c : cells) out.push_back(c.number_or_zero());
    return out;
  }

  std::vector<double> empno_;
};

TEST_F(QueryRowSourceTest, ColumnsAndCellsOfASmallQuery) {
  const char* query = "SELECT ENAME, SAL, COMM, HIREDATE, SAL * 12 YEARLY FROM EMP ORDER BY EMPNO";
  ASSERT_EQ(run_statement(query), Ran::query);
  QueryRowSource rows(query);
  ASSERT_EQ(rows.column_count(), 5u);
  const std::pair<const char*, int> columns[] = {
      {"ENAME", 10}, {"SAL", 10}, {"COMM", 10}, {"HIREDATE", 8}, {"YEARLY", 10}};
  for (std::size_t c = 0; c < 5; ++c) {
    EXPECT_EQ(rows.column(c).heading, columns[c].first);
    EXPECT_EQ(rows.column(c).width, columns[c].second) << columns[c].first;
  }
  EXPECT_EQ(rows.row_count(), 0);
  EXPECT_FALSE(rows.count_final());

  std::vector<Value> cells;
  ASSERT_EQ(rows.read_row(1, cells), RowRead::row);
  EXPECT_EQ(value::trim(cells[0].text()), "SMITH");
  EXPECT_EQ(cells[1].number(), 800);
  EXPECT_EQ(cells[2].text(), "") << "a NULL number is blank, not 0";
  ASSERT_TRUE(cells[3].is_date());
  EXPECT_EQ(cells[3].date().year(), 1980);
  EXPECT_EQ(cells[3].date().day(), 17);
  EXPECT_EQ(cells[4].number(), 9600);
  EXPECT_EQ(rows.row_count(), 14);
  EXPECT_TRUE(rows.count_final());
  ASSERT_EQ(rows.read_row(14, cells), RowRead::row);
  EXPECT_EQ(value::trim(cells[0].text()), "MILLER");
  EXPECT_EQ(rows.read_row(15, cells), RowRead::past_end);
  EXPECT_EQ(rows.read_row(0, cells), RowRead::past_end);
}

TEST_F(QueryRowSourceTest, ALongResultIsReadForwardAndBackInABoundedRing) {
  ASSERT_EQ(run_statement(kLongQuery), Ran::query) << access::O_ERRMESS().text_or_empty();
  // A ring of five batches of 100 rows of 3 numbers (22 bytes each).
  const std::size_t bound = 5 * 100 * 3 * 22;
  QueryRowSource rows(kLongQuery, bound);
  std::vector<Value> cells;
  for (std::int64_t r = 1; r <= kLongRows; ++r) {
    ASSERT_EQ(rows.read_row(r, cells), RowRead::row) << r;
    ASSERT_EQ(numbers(cells), long_row(r)) << r;
    ASSERT_LE(rows.held_bytes(), bound) << r;
  }
  EXPECT_EQ(rows.read_row(kLongRows + 1, cells), RowRead::past_end);
  EXPECT_EQ(rows.row_count(), kLongRows);
  EXPECT_TRUE(rows.count_final());
  EXPECT_EQ(rows.held_rows(), 500 - 100 + kLongRows % 100);
  EXPECT_EQ(rows.reruns(), 0);

  // Back within the ring: nothing is read again.
  ASSERT_EQ(rows.read_row(2400, cells), RowRead::row);
  EXPECT_EQ(numbers(cells), long_row(2400));
  EXPECT_EQ(rows.reruns(), 0);
  // Back before it: the query runs again, and the rows around the one asked
  // for are held, so that moving further back reads nothing again.
  struct Move {
    std::int64_t row;
    int reruns;
  } moves[] = {{1000, 1}, {999, 1}, {901, 1}, {1150, 1}, {1, 2}, {2, 2}, {kLongRows, 2}};
  for (const Move& m : moves) {
    ASSERT_EQ(rows.read_row(m.row, cells), RowRead::row) << m.row;
    EXPECT_EQ(numbers(cells), long_row(m.row)) << m.row;
    EXPECT_EQ(rows.reruns(), m.reruns) << m.row;
    EXPECT_LE(rows.held_bytes(), bound);
  }
}

// A LONG column counts at the long-column width however short its values:
// a ring bounded to two batches of such rows holds no more than two.
TEST_F(QueryRowSourceTest, LongColumnsCountAtTheLongWidth) {
  ASSERT_EQ(run_statement("CREATE TABLE NOTES (N NUMBER, BODY LONG)"), Ran::done);
  ASSERT_EQ(run_statement("INSERT INTO NOTES SELECT A.EMPNO, 'x' FROM EMP A, EMP B"), Ran::done);
  const char* query = "SELECT N, BODY FROM NOTES";
  ASSERT_EQ(run_statement(query), Ran::query);
  QueryRowSource rows(query, 2 * 100 * (22 + 1024));
  EXPECT_EQ(rows.column(1).width, 1024);
  std::vector<Value> cells;
  for (std::int64_t r = 1; r <= 196; ++r) {
    ASSERT_EQ(rows.read_row(r, cells), RowRead::row) << r;
    EXPECT_EQ(cells[1].text(), "x");
  }
  EXPECT_EQ(rows.held_bytes(), 2u * 100 * (22 + 1024));
  EXPECT_EQ(rows.held_rows(), 196);
}

// The headless backend hands a key over only after the program has looked
// for one many times (kIdlePolls): a move of many batches, 38,416 rows.
TEST_F(QueryRowSourceTest, EscStopsALongMoveAndTheNextReadGoesOn) {
  const char* query = "SELECT P.A, Q.A FROM PAIRS P, PAIRS Q";
  ASSERT_EQ(run_statement(query), Ran::query);
  QueryRowSource rows(query, 50 * 100 * 44);
  std::vector<Value> cells;
  screen::push_keys({screen::kEsc});
  EXPECT_EQ(rows.read_row(30000, cells), RowRead::stopped);
  EXPECT_LT(rows.row_count(), 30000);
  EXPECT_FALSE(rows.count_final());
  // Another key typed during a move is kept for later, and the move goes on.
  screen::push_keys({'x'});
  EXPECT_EQ(rows.read_row(30000, cells), RowRead::row);
  ASSERT_EQ(rows.read_row(1, cells), RowRead::row);
  EXPECT_EQ(rows.reruns(), 1);
  EXPECT_EQ(screen::poll_key(), 'x');
}

}  // namespace
}  // namespace kepla::sql
