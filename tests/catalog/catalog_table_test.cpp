// The catalog table on a real engine database: first start-up creates it
// with the 21 defaults, later start-ups only read it, the rebuild rewrites
// the same rows, and a failing rebuild keeps the rows it found.
#include "catalog/catalog_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "access/pool.h"
#include "screen/headless/headless_backend.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "support/scenario.h"
#include "value/value.h"

namespace kepla::catalog {
namespace {

using testing::ScenarioTest;
using value::Value;

struct Row {
  std::string owner, table, column;
  friend bool operator==(const Row&, const Row&) = default;
  friend void PrintTo(const Row& r, std::ostream* os) {
    *os << "[" << r.owner << "|" << r.table << "|" << r.column << "]";
  }
};

// The stored rows, in the order the server returns them, read with
// arrays of 20-character elements.
std::vector<Row> stored_rows() {
  const int capacity = 60;
  Value owners(value::make_array(capacity, Value(value::blanks(20))));
  Value tables(value::make_array(capacity, Value(value::blanks(20))));
  Value columns(value::make_array(capacity, Value(value::blanks(20))));
  access::O_CRCURS("TEST_READ", "SELECT Owner, Table_name, Col_name FROM Kepla_Catalog", capacity);
  access::O_FTCURS("TEST_READ", owners, tables, columns);
  Value count = access::O_READCNT("TEST_READ");
  access::O_CLCURS("TEST_READ");
  access::O_ERRCLEAR();
  std::vector<Row> rows;
  for (int k = 0; k < static_cast<int>(count.number_or_zero()); ++k) {
    rows.push_back({(*owners.array())[k].text(), (*tables.array())[k].text(),
                    (*columns.array())[k].text()});
  }
  return rows;
}

std::string pad(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

std::vector<Row> default_rows(std::string_view user) {
  const char* table[] = {"SYSUSERLIST", "SYSUSERLIST", "SYSUSERLIST", "SYSUSERLIST", "SYSUSERLIST",
                         "TABLE_AUDIT", "TABLE_AUDIT", "TABLE_AUDIT", "TABLE_AUDIT", "SYSINDEXES",
                         "SYSINDEXES",  "SYSINDEXES",  "SYSINDEXES",  "SYSINDEXES",  "SYSINDEXES",
                         "SYSINDEXES",  "SPACES",      "SPACES",      "VIEWS",       "VIEWS",
                         "VIEWS"};
  const char* column[] = {"XXXXXXXXXXXX", "Username", "Connectauth", "Resourceauth", "DbaAuth",
                          "XXXXXXXXXXXX", "Creator",  "Tname",       "Tabletype",    "XXXXXXXXXXXX",
                          "Tname",        "Iname",    "Icreator",    "Iorder",       "Indextype",
                          "Colnames",     "XXXXXXXXXXXX", "Sname",   "",             "Viewtext",
                          "Viewname"};
  std::vector<Row> rows;
  for (int k = 0; k < 21; ++k) rows.push_back({pad(user, 20), pad(table[k], 20), pad(column[k], 20)});
  return rows;
}

class CatalogTableTest : public ScenarioTest {};

TEST_F(CatalogTableTest, FirstStartUpCreatesTheDefaultsWithItsMessagesInOrder) {
  log_on("scott", "tiger");
  EXPECT_EQ(status_messages(),
            (std::vector<std::string>{"......Checking Kepla Catalog", "....... Creating Catalog Table",
                                      ".......Creating Rows", "...... Reading Catalog"}));
  EXPECT_EQ(stored_rows(), default_rows("SCOTT"));
  EXPECT_EQ(variable("USER_TABLE").text(), "SCOTT.SYSUSERLIST");
  EXPECT_EQ(variable("AUDIT_TABL").text(), "SCOTT.TABLE_AUDIT");
  EXPECT_EQ(variable("INDEX_TABL").text(), "SCOTT.SYSINDEXES");
  EXPECT_EQ(variable("SPACE_TABL").text(), "SCOTT.SPACES");
  EXPECT_EQ(variable("VIEW_TABLE").text(), "SCOTT.VIEWS");
  EXPECT_EQ(variable("USER_COL1").text(), "Username    ");
  EXPECT_EQ(variable("VIEW_COL2").text(), "Viewname    ");
  EXPECT_EQ(variable("INDEX_COL6").text(), "Colnames    ");
  EXPECT_EQ(screen::pending_script_keys(), 0u);
}

// A user who may only log on can neither read nor create the table: the
// defaults in memory name the dictionary, the status line says so once,
// and no error is left to show.
TEST_F(CatalogTableTest, AConnectOnlyUserWorksFromTheDefaults) {
  log_on("system", "manager");
  access::O_INSTRU("GRANT CONNECT TO READER IDENTIFIED BY RO");
  ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0);
  release_logons();
  clear_status_messages();
  log_on("reader", "ro");
  EXPECT_EQ(std::count(status_messages().begin(), status_messages().end(), std::string(kDefaultCatalogMessage)), 1);
  EXPECT_EQ(trimmed_at(24, 12, 57), kDefaultCatalogMessage);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
  EXPECT_EQ(variable("USER_TABLE").text(), "READER.SYSUSERLIST");
  EXPECT_EQ(variable("AUDIT_COL2").text(), "Tname       ");
  EXPECT_TRUE(stored_rows().empty());
}

TEST_F(CatalogTableTest, SecondStartUpOnlyReads) {
  log_on("scott", "tiger");
  start_again();
  log_on("SCOTT", "TIGER");
  EXPECT_EQ(status_messages(),
            (std::vector<std::string>{"......Checking Kepla Catalog", "...... Reading Catalog"}));
  EXPECT_EQ(stored_rows(), default_rows("SCOTT"));
  // Fresh elements take the column's 20 characters.
  EXPECT_EQ(variable("USER_COL1").text(), pad("Username", 20));
  EXPECT_EQ(variable("USER_TABLE").text(), "SCOTT.SYSUSERLIST");
}

TEST_F(CatalogTableTest, AnEmptyTableIsCreatedAgain) {
  log_on("scott", "tiger");
  access::O_INSTRU("DELETE FROM Kepla_Catalog");
  access::O_COMMIT();
  clear_status_messages();
  open_catalog();
  EXPECT_EQ(status_messages()[1], "....... Creating Catalog Table");
  EXPECT_EQ(stored_rows().size(), 21u);
}

TEST_F(CatalogTableTest, RebuildWithoutEditsRewritesTheSameRows) {
  log_on("scott", "tiger");
  clear_status_messages();
  rebuild_catalog();
  EXPECT_EQ(status_messages(), (std::vector<std::string>{"........Re Constructing Kepla Catalog",
                                                         "...... Reading Catalog"}));
  EXPECT_EQ(stored_rows(), default_rows("SCOTT"));
}

TEST_F(CatalogTableTest, AnEditedViewNameReachesViewCol2) {
  log_on("scott", "tiger");
  element("A_COL", 21) = Value(pad("VIEW_NAME", 30));
  rebuild_catalog();
  EXPECT_EQ(variable("VIEW_COL2").text(), pad("VIEW_NAME", 20));
  EXPECT_EQ(stored_rows()[20].column, pad("VIEW_NAME", 20));
}

// A row may name only the dictionary objects the screens read, and only
// plain names: a user's own table, or a column that is an expression, is
// refused with its row, and the lists read from the defaults.
TEST_F(CatalogTableTest, ARowNamingWhatNoCatalogMayIsRefused) {
  struct Case {
    int row;
    const char* table;
    const char* column;
    const char* told;
  };
  for (const Case& c : {Case{1, "EMP", "XXXXXXXXXXXX", "row 1: SCOTT.EMP"},
                        Case{6, "SCOTT.EMP", "XXXXXXXXXXXX", "row 6: SCOTT.SCOTT.EMP"},
                        Case{2, "SYSUSERLIST", "LOWER(X)", "row 2: LOWER(X)"}}) {
    SCOPED_TRACE(c.told);
    log_on("scott", "tiger");
    element("A_TABLE", c.row) = Value(pad(c.table, 20));
    element("A_COL", c.row) = Value(pad(c.column, 20));
    rebuild_catalog();
    EXPECT_EQ(status_messages().back(), std::string(kRefusedCatalogMessage) + c.told);
    EXPECT_EQ(variable("USER_TABLE").text(), "SCOTT.SYSUSERLIST");
    EXPECT_EQ(variable("AUDIT_TABL").text(), "SCOTT.TABLE_AUDIT");
    EXPECT_EQ(variable("USER_COL1").text_or_empty().substr(0, 8), "Username");
    start_again();
    log_on("scott", "tiger");  // the refused row is stored, and refused again
    EXPECT_EQ(status_messages().back(), std::string(kRefusedCatalogMessage) + c.told);
    access::O_INSTRU("DELETE FROM Kepla_Catalog");
    access::O_COMMIT();
    start_again();
  }
}

// The catalog is the logon's own table: every statement names it under the
// user's schema.
TEST_F(CatalogTableTest, TheCatalogIsReadUnderTheUsersOwnName) {
  log_on("system", "manager");
  access::O_INSTRU("CREATE TABLE Kepla_Catalog(OWNER CHAR(20), TABLE_NAME CHAR(20), COL_NAME CHAR(20))");
  release_logons();
  log_on("scott", "tiger");
  EXPECT_EQ(stored_rows(), default_rows("SCOTT"));
  EXPECT_EQ(variable("USER_TABLE").text(), "SCOTT.SYSUSERLIST");
}

// A rebuild whose work fails at any point (each pool request in turn
// refused) leaves the table with either all the rows it had or all the new
// ones, never without rows: the user's catalog is never lost. Failures
// before the commit keep the previous rows.
TEST_F(CatalogTableTest, AFailingRebuildKeepsThePreviousRows) {
  log_on("scott", "tiger");
  const std::vector<Row> before = stored_rows();
  std::vector<Row> after = before;
  after[20].column = pad("VIEW_NAME", 20);
  int kept = 0;
  for (std::size_t nth = 1; nth <= 200; ++nth) {
    constexpr std::size_t kEscapes = 12;
    element("A_COL", 21) = Value(pad("VIEW_NAME", 30));
    for (std::size_t i = 0; i < kEscapes; ++i) keys({screen::kEsc});
    access::pool_inject_failure(nth);
    rebuild_catalog();
    access::pool_inject_failure(0);
    const bool error_shown = screen::pending_script_keys() < kEscapes;
    while (screen::pending_script_keys() > 0) screen::wait_key();
    const std::vector<Row> rows = stored_rows();
    ASSERT_TRUE(rows == before || rows == after) << "pool request " << nth;
    if (!error_shown) break;
    if (rows == before) ++kept;
    // Back to the previous rows, on a fresh logon, for the next round.
    release_logons();
    log_on("scott", "tiger");
    element("A_COL", 21) = Value(pad("Viewname", 30));
    rebuild_catalog();
    ASSERT_EQ(stored_rows(), before);
  }
  EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace kepla::catalog
