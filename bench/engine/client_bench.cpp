// Speed of the client library over the embedded engine: fetching a large
// table through ora_fetch_n against the driver interface alone and against
// raw sqlite3_step over the same rows in the same file (alone, and with the
// byte forms every fetch must write), one row by ROWID (also through
// synonyms and views), one-row inserts with and without a sequence, and a
// logon.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "access/oracle.h"
#include "engine/client/number_form.h"
#include "engine/driver.h"
#include "support/cursor_check.h"

namespace {

using namespace kepla::oracle;

constexpr int kRows = 1'000'000;
constexpr int kBatch = 200;
constexpr int kNumberSlot = 22;
constexpr int kNameSlot = 20;
constexpr const char* kQuery = "SELECT ID, NAME, AMOUNT FROM BENCH_ROWS";

using kepla::bench::check;
using kepla::bench::CursorArea;
using kepla::bench::parse;

// One database for the whole run: a temporary file holding BENCH_ROWS with
// kRows rows (ID, a 20-character NAME, an AMOUNT with a fraction), filled
// through ora_execute_n, and a logon on it.
class BenchDatabase {
 public:
  static BenchDatabase& instance() {
    static BenchDatabase database;
    return database;
  }

  std::uint8_t* logon() { return logon_.data(); }
  const std::string& path() const { return path_; }

 private:
  BenchDatabase() {
    std::string pattern = std::filesystem::temp_directory_path() / "kepla-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    path_ = (dir_ / "bench.db").string();
    setenv("KEPLA_DATABASE", path_.c_str(), 1);
    setenv("KEPLA_DEMO", "0", 1);
    setenv("KEPLA_SYSTEM_PASSWORD", "MANAGER", 1);
    ora_log_on(logon_.data(), "SYSTEM", 6, "MANAGER", 7, 0);
    check(logon_.data(), "logon");
    fill();
  }

  ~BenchDatabase() {
    ora_log_off(logon_.data());
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void fill() {
    CursorArea create{};
    parse(create, logon(), "CREATE TABLE BENCH_ROWS (ID NUMBER, NAME CHAR(20), AMOUNT NUMBER(10,2))");
    ora_execute(create.data());
    check(create.data(), "create");
    ora_close_cursor(create.data());

    ora_autocommit_off(logon());
    constexpr int kChunk = 1000;
    std::vector<std::uint8_t> ids(kChunk * kNumberSlot), names(kChunk * kNameSlot),
        amounts(kChunk * kNumberSlot);
    CursorArea insert{};
    parse(insert, logon(), "INSERT INTO BENCH_ROWS VALUES (:1, :2, :3)");
    ora_bind_by_number(insert.data(), 1, ids.data(), kNumberSlot, kTypeVarNum, -1, nullptr, -1,
                       0, 0);
    ora_bind_by_number(insert.data(), 2, names.data(), kNameSlot, kTypeCharacter, -1, nullptr,
                       -1, 0, 0);
    ora_bind_by_number(insert.data(), 3, amounts.data(), kNumberSlot, kTypeVarNum, -1, nullptr,
                       -1, 0, 0);
    for (int first = 0; first < kRows; first += kChunk) {
      for (int i = 0; i < kChunk; ++i) {
        const int id = first + i;
        kepla::engine::encode_varnum(std::int64_t{id}, &ids[i * kNumberSlot]);
        std::string name = "NAME " + std::to_string(id);
        name.resize(kNameSlot, ' ');
        std::memcpy(&names[i * kNameSlot], name.data(), kNameSlot);
        kepla::engine::encode_varnum((id % 100000) / 4.0, &amounts[i * kNumberSlot]);
      }
      ora_execute_n(insert.data(), kChunk, 0);
      check(insert.data(), "insert");
    }
    ora_close_cursor(insert.data());
    ora_commit(logon());
    check(logon(), "commit");
    ora_autocommit_on(logon());
  }

  std::filesystem::path dir_;
  std::string path_;
  std::array<std::uint8_t, kLogonAreaSize> logon_{};
};

void BM_FetchN(benchmark::State& state) {
  BenchDatabase& database = BenchDatabase::instance();
  std::vector<std::uint8_t> ids(kBatch * kNumberSlot), names(kBatch * kNameSlot),
      amounts(kBatch * kNumberSlot);
  std::int64_t rows = 0;
  for (auto _ : state) {
    CursorArea cursor{};
    parse(cursor, database.logon(), kQuery);
    ora_define(cursor.data(), 1, ids.data(), kNumberSlot, kTypeVarNum, 2, nullptr, nullptr,
               nullptr);
    ora_define(cursor.data(), 2, names.data(), kNameSlot, kTypeCharacter, 2, nullptr, nullptr,
               nullptr);
    ora_define(cursor.data(), 3, amounts.data(), kNumberSlot, kTypeVarNum, 2, nullptr, nullptr,
               nullptr);
    ora_execute(cursor.data());
    check(cursor.data(), "execute");
    do {
      ora_fetch_n(cursor.data(), kBatch);
      benchmark::DoNotOptimize(ids.data());
    } while (area_return_code(cursor.data()) == 0);
    if (area_return_code(cursor.data()) != kEndOfRows) check(cursor.data(), "fetch");
    rows += area_rows_processed(cursor.data());
    ora_close_cursor(cursor.data());
  }
  if (rows != static_cast<std::int64_t>(state.iterations()) * kRows) {
    state.SkipWithError("not every row came");
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_FetchN)->Unit(benchmark::kMillisecond);

// Every row of query in every iteration through the driver interface
// alone, logged on as SYSTEM; the rows fetched are the items processed.
void fetch_through_driver(benchmark::State& state, const char* query) {
  BenchDatabase::instance();
  std::unique_ptr<kepla::engine::Connection> connection;
  if (kepla::engine::connect("SYSTEM", "MANAGER", connection)) {
    state.SkipWithError("logon failed");
    return;
  }
  std::int64_t rows = 0;
  for (auto _ : state) {
    std::unique_ptr<kepla::engine::Statement> statement;
    if (connection->prepare(query, statement) || statement->execute()) {
      state.SkipWithError("query failed");
      break;
    }
    kepla::engine::Row row;
    bool end = false;
    while (!statement->fetch(row, end) && !end) {
      benchmark::DoNotOptimize(row.cells.data());
      ++rows;
    }
  }
  state.SetItemsProcessed(rows);
}

// The same query through the driver interface alone, below the client
// library: what ora_fetch_n adds is the difference.
void BM_DriverFetch(benchmark::State& state) { fetch_through_driver(state, kQuery); }
BENCHMARK(BM_DriverFetch)->Unit(benchmark::kMillisecond);

// The table's columns as they are; the same columns through NVL, DECODE,
// GREATEST and arithmetic; and through the functions that make texts
// (UPPER, concatenation): what each costs is the difference.
constexpr const char* kSelectLists[] = {
    "SELECT ID, NAME, AMOUNT, ID, AMOUNT FROM BENCH_ROWS",
    "SELECT ID + 1, NVL(NAME, 'x'), NVL(AMOUNT, 0) * 2, DECODE(ID, 0, 'FIRST', 'OTHER'), GREATEST(AMOUNT, 100) "
    "FROM BENCH_ROWS",
    "SELECT ID, UPPER(NAME), AMOUNT, ID, NAME || ID FROM BENCH_ROWS"};
constexpr const char* kSelectListLabels[] = {"plain columns", "NVL DECODE GREATEST arithmetic",
                                             "UPPER and concatenation"};

void BM_DriverFetchSelectList(benchmark::State& state) {
  state.SetLabel(kSelectListLabels[state.range(0)]);
  fetch_through_driver(state, kSelectLists[state.range(0)]);
}
BENCHMARK(BM_DriverFetchSelectList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Runs sql straight on SQLite over the benchmark's file, every iteration
// stepping through all its rows and handing each to per_row, on a
// connection without SQLite's own locking as the engine opens its
// connections; counts the rows.
template <typename PerRow>
void step_raw(benchmark::State& state, const char* sql, PerRow per_row) {
  BenchDatabase& database = BenchDatabase::instance();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.path().c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the database file");
    sqlite3_close(db);
    return;
  }
  std::int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    for (int slot = 0; sqlite3_step(statement) == SQLITE_ROW; slot = (slot + 1) % kBatch) {
      per_row(statement, static_cast<std::size_t>(slot));
      ++rows;
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(rows);
}

// The same rows straight from SQLite: the table's storage in the same file,
// every value read out.
void BM_RawSqliteStep(benchmark::State& state) {
  step_raw(state, "SELECT ID, NAME, AMOUNT FROM \"SYSTEM.BENCH_ROWS\"",
           [](sqlite3_stmt* statement, std::size_t) {
             benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
             benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
             benchmark::DoNotOptimize(sqlite3_column_bytes(statement, 1));
             benchmark::DoNotOptimize(sqlite3_column_double(statement, 2));
           });
}
BENCHMARK(BM_RawSqliteStep)->Unit(benchmark::kMillisecond);

// The floor under ora_fetch_n: the same rows straight from SQLite with only
// the work every fetch in Oracle's forms must do, with no layer between:
// the row's ROWID read, both numbers written as VARNUM and the name copied,
// each into its slot of 200-row buffers as ora_fetch_n fills them.
void BM_RawSqliteStepIntoSlots(benchmark::State& state) {
  std::vector<std::uint8_t> ids(kBatch * kNumberSlot), names(kBatch * kNameSlot),
      amounts(kBatch * kNumberSlot);
  step_raw(state, "SELECT ID, NAME, AMOUNT, rowid FROM \"SYSTEM.BENCH_ROWS\"",
           [&](sqlite3_stmt* statement, std::size_t slot) {
             std::uint8_t* id = &ids[slot * kNumberSlot];
             const int id_length = kepla::engine::encode_varnum(
                 std::int64_t{sqlite3_column_int64(statement, 0)}, id);
             std::memset(id + id_length, ' ', static_cast<std::size_t>(kNumberSlot - id_length));
             const auto name_length =
                 std::min(static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)),
                          static_cast<std::size_t>(kNameSlot));
             std::uint8_t* name = &names[slot * kNameSlot];
             std::memcpy(name, sqlite3_column_text(statement, 1), name_length);
             std::memset(name + name_length, ' ', kNameSlot - name_length);
             std::uint8_t* amount = &amounts[slot * kNumberSlot];
             const int amount_length =
                 kepla::engine::encode_varnum(sqlite3_column_double(statement, 2), amount);
             std::memset(amount + amount_length, ' ',
                         static_cast<std::size_t>(kNumberSlot - amount_length));
             benchmark::DoNotOptimize(sqlite3_column_int64(statement, 3));
             benchmark::DoNotOptimize(ids.data());
           });
}
BENCHMARK(BM_RawSqliteStepIntoSlots)->Unit(benchmark::kMillisecond);

std::string rowid_of_row(std::uint8_t* logon, int id) {
  CursorArea cursor{};
  parse(cursor, logon, "SELECT ROWID FROM BENCH_ROWS WHERE ID = " + std::to_string(id));
  std::uint8_t rowid[18];
  ora_define(cursor.data(), 1, rowid, 18, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_execute(cursor.data());
  ora_fetch(cursor.data());
  check(cursor.data(), "rowid");
  ora_close_cursor(cursor.data());
  return std::string(reinterpret_cast<char*>(rowid), 18);
}

// One row by ROWID on a cursor kept parsed, as a browser re-reads rows:
// execute with the bound ROWID and fetch.
void BM_RowByRowid(benchmark::State& state) {
  BenchDatabase& database = BenchDatabase::instance();
  std::string key = rowid_of_row(database.logon(), kRows / 2);
  CursorArea cursor{};
  parse(cursor, database.logon(), "SELECT * FROM BENCH_ROWS WHERE ROWID = :1");
  std::uint8_t id[kNumberSlot], name[kNameSlot], amount[kNumberSlot];
  ora_define(cursor.data(), 1, id, kNumberSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  ora_define(cursor.data(), 2, name, kNameSlot, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_define(cursor.data(), 3, amount, kNumberSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  ora_bind_by_number(cursor.data(), 1, reinterpret_cast<std::uint8_t*>(key.data()), 18,
                     kTypeCharacter, -1, nullptr, -1, 0, 0);
  for (auto _ : state) {
    ora_execute(cursor.data());
    ora_fetch(cursor.data());
    if (area_return_code(cursor.data()) != 0) {
      state.SkipWithError("row not found");
      break;
    }
    benchmark::DoNotOptimize(name);
  }
  ora_close_cursor(cursor.data());
}
BENCHMARK(BM_RowByRowid)->Unit(benchmark::kMicrosecond);

// Reads the row whose ROWID is `key` through `sql` (its one bind :1) with
// the whole cursor life in every iteration: open, parse, define, bind,
// execute, fetch, close.
void fetch_by_rowid_on_fresh_cursors(benchmark::State& state, const std::string& sql, std::string key) {
  std::uint8_t* logon = BenchDatabase::instance().logon();
  std::uint8_t id[kNumberSlot], name[kNameSlot], amount[kNumberSlot];
  for (auto _ : state) {
    CursorArea cursor{};
    parse(cursor, logon, sql);
    ora_define(cursor.data(), 1, id, kNumberSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
    ora_define(cursor.data(), 2, name, kNameSlot, kTypeCharacter, 2, nullptr, nullptr, nullptr);
    ora_define(cursor.data(), 3, amount, kNumberSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
    ora_bind_by_number(cursor.data(), 1, reinterpret_cast<std::uint8_t*>(key.data()), 18,
                       kTypeCharacter, -1, nullptr, -1, 0, 0);
    ora_execute(cursor.data());
    ora_fetch(cursor.data());
    if (area_return_code(cursor.data()) != 0) {
      state.SkipWithError("row not found");
      break;
    }
    ora_close_cursor(cursor.data());
    benchmark::DoNotOptimize(name);
  }
}

// BM_RowByRowid with the whole cursor life in every iteration: open, parse,
// define, bind, execute, fetch, close.
void BM_RowByRowidFreshCursor(benchmark::State& state) {
  BenchDatabase& database = BenchDatabase::instance();
  std::string key = rowid_of_row(database.logon(), kRows / 3);
  const std::string sql = "SELECT * FROM BENCH_ROWS WHERE ROWID = :1";
  fetch_by_rowid_on_fresh_cursors(state, sql, std::move(key));
}
BENCHMARK(BM_RowByRowidFreshCursor)->Unit(benchmark::kMicrosecond);

// Runs a statement without binds or rows on the bench logon.
void run(const std::string& sql) {
  CursorArea cursor{};
  parse(cursor, BenchDatabase::instance().logon(), sql);
  ora_execute(cursor.data());
  check(cursor.data(), sql.c_str());
  ora_close_cursor(cursor.data());
}

// The fresh cursor of BM_RowByRowidFreshCursor naming the table through a
// private synonym and through a public one, for the cost of resolving
// synonyms at every parse.
void BM_RowByRowidFreshCursorThroughSynonym(benchmark::State& state, const char* name) {
  BenchDatabase& database = BenchDatabase::instance();
  static const bool made = [] {
    run("CREATE SYNONYM BENCH_SYN FOR BENCH_ROWS");
    run("CREATE PUBLIC SYNONYM BENCH_PUBLIC FOR SYSTEM.BENCH_ROWS");
    return true;
  }();
  benchmark::DoNotOptimize(made);
  std::string key = rowid_of_row(database.logon(), kRows / 3);
  const std::string sql = std::string("SELECT * FROM ") + name + " WHERE ROWID = :1";
  fetch_by_rowid_on_fresh_cursors(state, sql, std::move(key));
}
BENCHMARK_CAPTURE(BM_RowByRowidFreshCursorThroughSynonym, private, "BENCH_SYN")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RowByRowidFreshCursorThroughSynonym, public, "BENCH_PUBLIC")
    ->Unit(benchmark::kMicrosecond);

// The fresh cursor of BM_RowByRowidFreshCursor reading the table's row
// through a view of it and through a view of that view, for the cost of
// checking at every parse what the views read.
void BM_RowByRowidFreshCursorThroughView(benchmark::State& state, const char* name) {
  BenchDatabase& database = BenchDatabase::instance();
  static const bool made = [] {
    run("CREATE VIEW BENCH_VIEW AS SELECT ID, NAME, AMOUNT FROM BENCH_ROWS");
    run("CREATE VIEW BENCH_VIEW_VIEW AS SELECT ID, NAME, AMOUNT FROM BENCH_VIEW");
    return true;
  }();
  benchmark::DoNotOptimize(made);
  std::string key = rowid_of_row(database.logon(), kRows / 3);
  const std::string sql = std::string("SELECT * FROM ") + name + " WHERE ROWID = :1";
  fetch_by_rowid_on_fresh_cursors(state, sql, std::move(key));
}
BENCHMARK_CAPTURE(BM_RowByRowidFreshCursorThroughView, view, "BENCH_VIEW")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RowByRowidFreshCursorThroughView, view_of_view, "BENCH_VIEW_VIEW")
    ->Unit(benchmark::kMicrosecond);

// One-row inserts on a kept cursor, the value a constant or a sequence's
// NEXTVAL, for the cost of advancing the sequence; committed every 1000.
void BM_InsertOneRow(benchmark::State& state, const char* value) {
  static const bool made = [] {
    run("CREATE TABLE BENCH_NUMBERS (N NUMBER)");
    run("CREATE SEQUENCE BENCH_SEQUENCE NOCACHE");
    return true;
  }();
  benchmark::DoNotOptimize(made);
  std::uint8_t* logon = BenchDatabase::instance().logon();
  CursorArea cursor{};
  parse(cursor, logon, std::string("INSERT INTO BENCH_NUMBERS VALUES (") + value + ")");
  long done = 0;
  for (auto _ : state) {
    ora_execute(cursor.data());
    if (area_return_code(cursor.data()) != 0) {
      state.SkipWithError("insert failed");
      break;
    }
    if (++done % 1000 == 0) ora_commit(logon);
  }
  ora_commit(logon);
  ora_close_cursor(cursor.data());
}
BENCHMARK_CAPTURE(BM_InsertOneRow, constant, "1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InsertOneRow, nextval, "BENCH_SEQUENCE.NEXTVAL")
    ->Unit(benchmark::kMicrosecond);

// A logon and log off: the password check is the slow password hash.
void BM_Logon(benchmark::State& state) {
  BenchDatabase::instance();
  for (auto _ : state) {
    std::array<std::uint8_t, kLogonAreaSize> logon{};
    ora_log_on(logon.data(), "SYSTEM", 6, "MANAGER", 7, 0);
    if (area_return_code(logon.data()) != 0) {
      state.SkipWithError("logon failed");
      break;
    }
    ora_log_off(logon.data());
  }
}
BENCHMARK(BM_Logon)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
