// The SQLite driver when SQLite itself fails, which the engine cannot be
// made to do on purpose: SQLite's own allocator hook makes one allocation
// fail, at each point in turn, while a database is opened and while a
// failing DDL is undone; and a lowered length limit makes a bind fail. The
// engine is the real one otherwise.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "engine/driver.h"
#include "engine/sqlite/database.h"
#include "engine/sqlite/scratch_database.h"
#include "engine/sqlite/session.h"
#include "engine/sqlite/setup.h"

namespace kepla::engine {
namespace {

sqlite3_mem_methods g_real{};
long g_countdown = -1;   // allocations before the one that fails; -1: none fails
bool g_lasting = false;  // after the first failure, every allocation fails
bool g_failed = false;

bool fail_now() {
  if (g_countdown < 0) return false;
  if (g_countdown > 0) {
    --g_countdown;
    return false;
  }
  if (!g_lasting) g_countdown = -1;
  g_failed = true;
  return true;
}
void* failing_malloc(int size) { return fail_now() ? nullptr : g_real.xMalloc(size); }
void* failing_realloc(void* at, int size) {
  return fail_now() ? nullptr : g_real.xRealloc(at, size);
}

// Installs the failing allocator for the test (no connection may be open).
class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_real), SQLITE_OK);
    sqlite3_mem_methods failing = g_real;
    failing.xMalloc = failing_malloc;
    failing.xRealloc = failing_realloc;
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_MALLOC, &failing), SQLITE_OK);
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
  }
  void TearDown() override {
    g_countdown = -1;
    sqlite3_shutdown();
    sqlite3_config(SQLITE_CONFIG_MALLOC, &g_real);
    sqlite3_initialize();
  }

  // Arms the allocation that fails: the one after skip more; lasting, all
  // from then on until disarmed.
  static void fail_after(long skip, bool lasting) {
    g_failed = false;
    g_lasting = lasting;
    g_countdown = skip;
  }
  // Disarms it; true when it failed.
  static bool disarm() {
    g_countdown = -1;
    return g_failed;
  }

  // The number of SQLite objects of that name in the file.
  static int schema_objects(const std::string& path, const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name = ?1", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return count;
  }

  test_support::ScratchDatabase scratch_;
};

constexpr long kMaxAllocations = 20000;

// An open either fails or gives a handle with every engine function:
// none may be missing because its registration failed unnoticed.
TEST_F(OutOfMemory, OpeningFailsOrHasEveryFunction) {
  {
    std::unique_ptr<Connection> first;
    ASSERT_FALSE(connect("scott", "tiger", first));
  }
  for (long skip = 0; skip < kMaxAllocations; ++skip) {
    sqlite::Database db;
    fail_after(skip, false);
    const Error e = db.open(scratch_.path());
    const bool failed = disarm();
    if (!e) {
      sqlite3_stmt* st = nullptr;
      const int rc =
          sqlite3_prepare_v2(db.handle(),
                             "SELECT kepla_rowid(1, 1), kepla_rowid_key(1, 'x'), kepla_user(), "
                             "kepla_date(NULL), kepla_number(1), kepla_divisor(1)",
                             -1, &st, nullptr);
      sqlite3_finalize(st);
      EXPECT_EQ(rc, SQLITE_OK) << "allocation " << skip << ": " << sqlite3_errmsg(db.handle());
    }
    if (!failed) return;
  }
  FAIL() << "the open never ran out of allocations to fail";
}

// A DDL that fails is undone; when undoing it fails too, that is reported
// and no later commit keeps what the DDL had made. Memory runs out at each
// allocation in turn, for one allocation or for all that follow.
TEST_F(OutOfMemory, FailedDdlIsNeverCommittedHalfDone) {
  std::unique_ptr<Connection> c;
  ASSERT_FALSE(connect("scott", "tiger", c));
  std::unique_ptr<Statement> st;
  // SQLite makes the view; the engine's check of its query then fails.
  ASSERT_FALSE(c->prepare("CREATE VIEW V AS SELECT NO_SUCH_COLUMN FROM EMP", st));
  for (long skip = 0; skip < kMaxAllocations; ++skip) {
    for (const bool lasting : {false, true}) {
      fail_after(skip, lasting);
      const Error e = st->execute();
      const bool failed = disarm();
      EXPECT_TRUE(e) << "allocation " << skip;
      EXPECT_FALSE(c->commit()) << "allocation " << skip;
      EXPECT_EQ(schema_objects(scratch_.path(), "SCOTT.V"), 0)
          << "allocation " << skip << ": " << e.text;
      if (!failed) return;
    }
  }
  FAIL() << "the DDL never ran out of allocations to fail";
}

// A value SQLite refuses to bind fails the execution; it never runs the
// statement with NULL in its place.
TEST(Bind, RefusedBindFailsTheStatement) {
  test_support::ScratchDatabase scratch;
  std::unique_ptr<sqlite::Session> session;
  ASSERT_FALSE(sqlite::log_on(scratch.path(), "SCOTT", "TIGER", sqlite::SetupOptions{}, session));
  sqlite3* db = session->db.handle();
  std::unique_ptr<Connection> c = sqlite::make_connection(std::move(session));
  std::unique_ptr<Statement> st;
  ASSERT_FALSE(c->prepare("CREATE TABLE NOTES (TEXT LONG)", st));
  ASSERT_FALSE(st->execute());
  ASSERT_FALSE(c->prepare("INSERT INTO NOTES VALUES (:1)", st));
  // From now on SQLite refuses values of more than 100 bytes.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 100);
  ASSERT_FALSE(st->bind(1, std::string(200, 'x')));
  const Error e = st->execute();
  EXPECT_EQ(e.code, 1401) << e.text;
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000000);
  ASSERT_FALSE(c->prepare("SELECT COUNT(*) FROM NOTES", st));
  ASSERT_FALSE(st->execute());
  Row row;
  bool end = false;
  ASSERT_FALSE(st->fetch(row, end));
  ASSERT_FALSE(end);
  EXPECT_EQ(std::get<std::int64_t>(row.cells.at(0)), 0);
}

}  // namespace
}  // namespace kepla::engine
