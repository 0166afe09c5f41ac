// Cost of the version 6 functions in a select list: one query over a
// 1,000,000-row table with TO_CHAR of a date, UPPER, SUBSTR, NVL and ROUND
// against the same query with the plain columns, in the same run, through
// the client library (ora_fetch_n into 200-row slots, as the application
// fetches) and through the driver interface alone. The ratio of each pair
// is the figure to watch (target: within 1.5x).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "access/oracle.h"
#include "engine/driver.h"

namespace {

using namespace kepla::engine;

constexpr int kRows = 1'000'000;
constexpr const char* kPlainQuery = "SELECT HIRED, NAME, NAME, COMM, AMOUNT FROM FN_ROWS";
constexpr const char* kFunctionQuery =
    "SELECT TO_CHAR(HIRED, 'DD-MON-YYYY'), UPPER(NAME), SUBSTR(NAME, 1, 4), NVL(COMM, 0), ROUND(AMOUNT, 1) "
    "FROM FN_ROWS";

// One database for the whole run: a temporary file holding FN_ROWS with
// kRows rows (ID, a 20-character NAME, an AMOUNT with a fraction, a HIRED
// date and a COMM that is NULL in every other row).
class FunctionsDatabase {
 public:
  static FunctionsDatabase& instance() {
    static FunctionsDatabase database;
    return database;
  }
  Connection& connection() { return *connection_; }
  std::uint8_t* logon() { return logon_.data(); }

 private:
  FunctionsDatabase() {
    std::string pattern = std::filesystem::temp_directory_path() / "kepla-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    setenv("KEPLA_DATABASE", (dir_ / "functions.db").c_str(), 1);
    setenv("KEPLA_DEMO", "0", 1);
    setenv("KEPLA_SYSTEM_PASSWORD", "MANAGER", 1);
    if (Error e = connect("SYSTEM", "MANAGER", connection_)) throw std::runtime_error(e.text);
    run("CREATE TABLE FN_ROWS (ID NUMBER, NAME CHAR(20), AMOUNT NUMBER(10,2), HIRED DATE, COMM NUMBER(7,2))");
    check(connection_->set_autocommit(false));
    std::unique_ptr<Statement> insert;
    if (Error e = connection_->prepare("INSERT INTO FN_ROWS VALUES (:1, :2, :3, :4, :5)", insert))
      throw std::runtime_error(e.text);
    for (int id = 0; id < kRows; ++id) {
      check(insert->bind(1, std::int64_t{id}));
      check(insert->bind(2, "name " + std::to_string(id)));
      check(insert->bind(3, (id % 100000) / 4.0));
      check(
          insert->bind(4, DateTime{1980 + id % 20, 1 + id % 12, 1 + id % 28, id % 24, id % 60, 0}));
      check(insert->bind(5, id % 2 ? Cell{} : Cell{static_cast<double>(id % 5000)}));
      check(insert->execute());
    }
    check(connection_->commit());
    check(connection_->set_autocommit(true));
    kepla::oracle::ora_log_on(logon_.data(), "SYSTEM", 6, "MANAGER", 7, 0);
  }

  ~FunctionsDatabase() {
    kepla::oracle::ora_log_off(logon_.data());
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The set-up stops at a failing step.
  static void check(const Error& e) {
    if (e) throw std::runtime_error(e.text);
  }

  void run(const char* sql) {
    std::unique_ptr<Statement> statement;
    Error e = connection_->prepare(sql, statement);
    if (!e) e = statement->execute();
    if (e) throw std::runtime_error(e.text);
  }

  std::filesystem::path dir_;
  std::unique_ptr<Connection> connection_;
  std::array<std::uint8_t, kepla::oracle::kLogonAreaSize> logon_{};
};

void fetch_all(benchmark::State& state, const char* sql) {
  Connection& connection = FunctionsDatabase::instance().connection();
  std::int64_t rows = 0;
  for (auto _ : state) {
    std::unique_ptr<Statement> statement;
    if (Error e = connection.prepare(sql, statement); e || (e = statement->execute())) {
      state.SkipWithError(e.text.c_str());
      return;
    }
    Row row;
    bool end = false;
    while (!statement->fetch(row, end) && !end) {
      benchmark::DoNotOptimize(row.cells.data());
      ++rows;
    }
  }
  if (rows != static_cast<std::int64_t>(state.iterations()) * kRows) state.SkipWithError("not every row came");
  state.SetItemsProcessed(rows);
}

// One select-list item's slot: its type and width in the 200-row buffers.
struct Slot {
  int type;
  int width;
};

// Fetches every row of sql through ora_fetch_n, 200 rows a call, into
// buffers of slots.
void fetch_all_n(benchmark::State& state, const char* sql, const std::vector<Slot>& slots) {
  using namespace kepla::oracle;
  constexpr int kBatch = 200;
  std::uint8_t* logon = FunctionsDatabase::instance().logon();
  std::vector<std::vector<std::uint8_t>> buffers;
  for (const Slot& slot : slots) buffers.emplace_back(static_cast<std::size_t>(kBatch * slot.width));
  std::int64_t rows = 0;
  for (auto _ : state) {
    std::array<std::uint8_t, kCursorAreaSize> cursor{};
    ora_open_cursor(cursor.data(), logon, -1, -1, 1, -1, -1);
    ora_parse(cursor.data(), sql, static_cast<int>(std::strlen(sql)));
    for (std::size_t i = 0; i < slots.size(); ++i)
      ora_define(cursor.data(), static_cast<int>(i + 1), buffers[i].data(), slots[i].width, slots[i].type, 2,
                 nullptr, nullptr, nullptr);
    ora_execute(cursor.data());
    if (area_return_code(cursor.data()) != 0) {
      state.SkipWithError("the query failed");
      return;
    }
    do {
      ora_fetch_n(cursor.data(), kBatch);
      benchmark::DoNotOptimize(buffers.front().data());
    } while (area_return_code(cursor.data()) == 0);
    rows += area_rows_processed(cursor.data());
    ora_close_cursor(cursor.data());
  }
  if (rows != static_cast<std::int64_t>(state.iterations()) * kRows) state.SkipWithError("not every row came");
  state.SetItemsProcessed(rows);
}

void BM_PlainColumnsFetchN(benchmark::State& state) {
  using namespace kepla::oracle;
  fetch_all_n(state, kPlainQuery,
              {{kTypeDate, 7}, {kTypeCharacter, 20}, {kTypeCharacter, 20}, {kTypeVarNum, 22}, {kTypeVarNum, 22}});
}
BENCHMARK(BM_PlainColumnsFetchN)->Unit(benchmark::kMillisecond);

void BM_FunctionColumnsFetchN(benchmark::State& state) {
  using namespace kepla::oracle;
  fetch_all_n(state, kFunctionQuery,
              {{kTypeCharacter, 11}, {kTypeCharacter, 20}, {kTypeCharacter, 4}, {kTypeVarNum, 22}, {kTypeVarNum, 22}});
}
BENCHMARK(BM_FunctionColumnsFetchN)->Unit(benchmark::kMillisecond);

void BM_PlainColumns(benchmark::State& state) { fetch_all(state, kPlainQuery); }
BENCHMARK(BM_PlainColumns)->Unit(benchmark::kMillisecond);

void BM_FunctionColumns(benchmark::State& state) { fetch_all(state, kFunctionQuery); }
BENCHMARK(BM_FunctionColumns)->Unit(benchmark::kMillisecond);

}  // namespace
