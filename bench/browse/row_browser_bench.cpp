// The table data browser on a table of 1,000,000 rows (5 columns) of
// SCOTT's, over the paced backend (keys through a pipe, as at a terminal)
// and the embedded engine: for each key, the time from the key to the
// screen being complete.
//
// - BM_FirstPage: F4's work up to the first complete page (describe,
//   COUNT, first chunk of ROWIDs, the rows); floor_ms beside it is raw
//   SQLite doing the COUNT, the first chunk and the page's rows; the
//   resident memory (MB) after the last page: in all (VmRSS), the part
//   that is pages of files (RssFile: a memory map of the database would
//   show here) and the program's own (RssAnon).
// - BM_KeysNear/B: the browser moved near the chunk boundary B (near row 1,
//   row 500,000 and the last row), then, per iteration, 400 Down, 400 Up,
//   30 PgDn, 30 PgUp (each run crosses chunk boundaries both ways) and 10
//   Ctrl+Right with Ctrl+Left. Counters: mean and worst time per key kind
//   (µs), the raw SQLite floor of one row by ROWID and one chunk of 200
//   ROWIDs read from an address at that position (µs), the time the polls
//   between redraw steps took in all (µs; a poll that slept would show
//   here), and the resident memory (MB) when the moves began and at the
//   end, in all, of files and the program's own, as above.
// - BM_HomeEnd: from the first page, per iteration End, Home, PgDn and
//   PgUp, 20 times each: mean and worst time per key (µs); End reads the
//   last rows from the table's end, so it costs what Home does.
// - BM_FindNothing: "/" with a text no row holds, from the first row, per
//   iteration: the time from Enter to the screen complete (find_us)
//   against raw SQLite counting the rows whose NAME or NOTE holds it with
//   LIKE (floor_us; the search looks in both text columns) and
//   ratio_to_floor.
// - BM_Export: BIG's 1,000,000 rows written as CSV by the grid's export
//   (lists/csv_export.h), per iteration, against the sqlite3 program's
//   `-csv` output of the same table's storage (sqlite3_ms, run once) and
//   ratio_to_sqlite3; file_mb is the size written.
// - BM_ViewFirstPage/V and BM_ViewKeysNear/V/B: the same over a view of
//   BIG's 1,000,000 rows: V 0 is BIGV, all of BIG's columns (a view over
//   one table, whose rows carry BIG's rowids), V 1 is BIGJ, BIG joined
//   with the one row of ONE (a view whose rows have no rowid of a table).
//   The keys near B are those of BM_KeysNear: its "up" and "pgup" cross
//   chunk boundaries backwards far down the view.
//
// The database is built once per run in a temporary directory: a seed
// table of 1000 numbers put in by raw SQLite, BIG filled from it by one
// INSERT..SELECT through the engine, ONE with one row, and the views; the
// catalog names are set as at the program's start (the default catalog).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "access/control.h"
#include "access/logon.h"
#include "browse/row_browser.h"
#include "catalog/catalog_table.h"
#include "lists/csv_export.h"
#include "screen/keys.h"
#include "support/key_times.h"
#include "support/paced_backend.h"
#include "support/process_memory.h"
#include "support/program_start.h"
#include "value/value.h"
#include "value/variables.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
namespace screen = kepla::screen;

constexpr std::int64_t kRows = 1'000'000;
constexpr const char* kTable = "SCOTT.BIG";
constexpr const char* kViews[] = {"SCOTT.BIGV", "SCOTT.BIGJ"};
constexpr const char* kStorage = "\"SCOTT.BIG\"";
constexpr int kPageRows = 17;  // data lines of the browser's frame

// Ends a run of the browser from the key callback.
struct RunDone {};

using kepla::bench::status_mb;

// The resident memory now, in all, of files and anonymous, as counters.
void add_resident_memory(benchmark::State& state) {
  state.counters["rss_mb"] = status_mb("VmRSS");
  state.counters["rss_file_mb"] = status_mb("RssFile");
  state.counters["rss_anon_mb"] = status_mb("RssAnon");
}

// Raw SQLite on the same file: the floor under the browser's reads.
class RawDatabase {
 public:
  explicit RawDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("raw database not opened");
  }
  ~RawDatabase() { sqlite3_close_v2(db_); }

  // One step through every row of the statement, binding key when given.
  std::int64_t run(const std::string& sql, std::int64_t key = -1) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sql);
    if (key >= 0) sqlite3_bind_int64(st, 1, key);
    std::int64_t last = 0;
    while (sqlite3_step(st) == SQLITE_ROW) last = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return last;
  }

  double count_seconds() { return timed([&] { run(std::string("SELECT COUNT(*) FROM ") + kStorage); }); }
  double chunk_seconds(std::int64_t from) {
    return timed([&] {
      run(std::string("SELECT rowid FROM ") + kStorage + " WHERE rowid >= ?1 ORDER BY rowid LIMIT 200", from);
    });
  }
  double row_seconds(std::int64_t rowid) {
    return timed([&] { run(std::string("SELECT * FROM ") + kStorage + " WHERE rowid = ?1", rowid); });
  }

 private:
  template <typename Work>
  static double timed(Work work, int times = 200) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < times; ++i) work();
    return Seconds(Clock::now() - start).count() / times;
  }
  sqlite3* db_ = nullptr;
};

// The database of the run, made once: SCOTT logged on, the settings read,
// BIG with kRows rows.
class BrowseDatabase {
 public:
  static BrowseDatabase& instance() {
    static BrowseDatabase database;
    return database;
  }
  RawDatabase& raw() { return *raw_; }
  const std::filesystem::path& directory() const { return dir_; }
  std::string path() const { return (dir_ / "kepla.db").string(); }
  double build_seconds() const { return build_seconds_; }

 private:
  BrowseDatabase() {
    const Clock::time_point start = Clock::now();
    dir_ = kepla::bench::make_scratch_directory("kepla-browse-bench-");
    const std::string path = (dir_ / "kepla.db").string();
    kepla::bench::start_program(path, "SCOTT", "TIGER");
    // The catalog names, as the program sets them at start-up.
    kepla::value::program_variables().at("M_USERID") = kepla::value::Value("SCOTT");
    kepla::bench::use_paced_backend([](Seconds) -> int { return screen::kEsc; });
    kepla::catalog::use_default_catalog();
    kepla::access::O_INSTRU(
        "CREATE TABLE BIG(ID NUMBER, NAME CHAR(20), AMOUNT NUMBER(10,2), HIRED DATE, NOTE CHAR(30))");
    if (kepla::access::O_ERRNO().number_or_zero() != 0) throw std::runtime_error("BIG not created");
    // SEED holds 1 to 1000 (raw SQLite: a NUMBER column has no trigger);
    // one INSERT..SELECT through the engine crosses it with itself.
    kepla::access::O_INSTRU("CREATE TABLE SEED(N NUMBER)");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string seed =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
        "INSERT INTO \"SCOTT.SEED\" SELECT x FROM n";
    char* error = nullptr;
    if (sqlite3_exec(db, seed.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
      throw std::runtime_error(error ? error : "SEED not filled");
    sqlite3_close(db);
    kepla::access::O_INSTRU(
        "INSERT INTO BIG SELECT A.N * 1000 + B.N - 1000, 'NAME', A.N * 1.25, SYSDATE, 'NOTE' FROM SEED A, SEED B");
    kepla::access::O_COMMIT();
    if (kepla::access::O_ERRNO().number_or_zero() != 0) throw std::runtime_error("BIG not filled");
    for (const char* statement :
         {"CREATE TABLE ONE(K NUMBER)", "INSERT INTO ONE VALUES (1)",
          "CREATE VIEW BIGV AS SELECT ID, NAME, AMOUNT, HIRED, NOTE FROM BIG",
          "CREATE VIEW BIGJ AS SELECT B.ID, B.NAME, B.AMOUNT, O.K FROM BIG B, ONE O"}) {
      kepla::access::O_INSTRU(statement);
      if (kepla::access::O_ERRNO().number_or_zero() != 0) throw std::runtime_error(statement);
    }
    kepla::access::O_COMMIT();
    raw_ = std::make_unique<RawDatabase>(path);
    build_seconds_ = Seconds(Clock::now() - start).count();
  }
  ~BrowseDatabase() {
    raw_.reset();
    kepla::access::O_LOGOUT("C");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path dir_;
  std::unique_ptr<RawDatabase> raw_;
  double build_seconds_ = 0;
};

void browse(const char* object = kTable) {
  try {
    kepla::browse::TV_BROWSE(object, 1, 1, 21, 79);
  } catch (const RunDone&) {
  }
}

// The time to the first complete page of object, per iteration.
void first_pages(benchmark::State& state, const char* object) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    double seconds = 0;
    kepla::bench::use_paced_backend([&](Seconds) -> int {
      if (seconds == 0) seconds = Seconds(Clock::now() - start).count();
      return screen::kEsc;
    });
    browse(object);
    state.SetIterationTime(seconds);
  }
}

void BM_FirstPage(benchmark::State& state) {
  BrowseDatabase& database = BrowseDatabase::instance();
  first_pages(state, kTable);
  RawDatabase& raw = database.raw();
  double page = raw.count_seconds() + raw.chunk_seconds(1);
  for (int r = 1; r <= kPageRows; ++r) page += raw.row_seconds(r);
  state.counters["floor_ms"] = page * 1e3;
  add_resident_memory(state);
  state.counters["build_fixture_s"] = database.build_seconds();
}
BENCHMARK(BM_FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ViewFirstPage(benchmark::State& state) {
  BrowseDatabase::instance();
  first_pages(state, kViews[state.range(0)]);
  add_resident_memory(state);
}
BENCHMARK(BM_ViewFirstPage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

using kepla::bench::KeyTimes;

// Moves to near row boundary of object, then runs the cycle of keys until
// the state's iterations are done; the key times and the memory as
// counters.
void keys_near(benchmark::State& state, const char* object, std::int64_t boundary) {
  // To row boundary - 9, on the top line: PgDn moves a page of rows.
  const std::int64_t start_row = std::max<std::int64_t>(boundary - 9, 1);
  std::vector<int> moves(static_cast<std::size_t>((start_row - 1) / kPageRows), screen::kPgDn);
  moves.insert(moves.end(), static_cast<std::size_t>((start_row - 1) % kPageRows), screen::kDown);
  std::vector<std::pair<int, const char*>> cycle;
  auto add = [&](int key, const char* kind, int times) {
    for (int i = 0; i < times; ++i) cycle.emplace_back(key, kind);
  };
  add(screen::kDown, "down", 400);
  add(screen::kUp, "up", 400);
  add(screen::kPgDn, "pgdn", 30);
  add(screen::kPgUp, "pgup", 30);
  for (int i = 0; i < 10; ++i) {
    cycle.emplace_back(screen::kCtrlRight, "ctrl_right");
    cycle.emplace_back(screen::kCtrlLeft, "ctrl_left");
  }

  std::map<std::string, KeyTimes> times;
  std::size_t next_move = 0;
  std::size_t at = 0;
  const char* measured = nullptr;
  double polls_before = 0;
  double rss_at_start = 0;
  kepla::bench::use_paced_backend([&](Seconds since) -> int {
    if (measured) times[measured].add(since.count());
    measured = nullptr;
    if (next_move < moves.size()) return moves[next_move++];
    if (at == 0) {
      if (rss_at_start == 0) {
        rss_at_start = status_mb("VmRSS");
        polls_before = kepla::bench::paced_reads().poll_seconds;
      }
      if (!state.KeepRunning()) throw RunDone{};
    }
    const auto& [key, kind] = cycle[at];
    at = (at + 1) % cycle.size();
    measured = kind;
    return key;
  });
  browse(object);
  kepla::bench::add_key_time_counters(state, times);
  state.counters["polls_us"] = (kepla::bench::paced_reads().poll_seconds - polls_before) * 1e6;
  state.counters["rss_start_mb"] = rss_at_start;
  add_resident_memory(state);
}

void BM_KeysNear(benchmark::State& state) {
  BrowseDatabase& database = BrowseDatabase::instance();
  const std::int64_t boundary = state.range(0);
  keys_near(state, kTable, boundary);
  RawDatabase& raw = database.raw();
  state.counters["floor_row_us"] = raw.row_seconds(boundary) * 1e6;
  state.counters["floor_chunk_us"] = raw.chunk_seconds(boundary - kPageRows) * 1e6;
}
BENCHMARK(BM_KeysNear)->Arg(200)->Arg(500'000)->Arg(999'400)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HomeEnd(benchmark::State& state) {
  BrowseDatabase::instance();
  const std::pair<int, const char*> cycle[] = {
      {screen::kEnd, "end"}, {screen::kHome, "home"}, {screen::kPgDn, "pgdn"}, {screen::kPgUp, "pgup"}};
  std::map<std::string, KeyTimes> times;
  std::size_t at = 0;
  const char* measured = nullptr;
  kepla::bench::use_paced_backend([&](Seconds since) -> int {
    if (measured) times[measured].add(since.count());
    measured = nullptr;
    if (at % (20 * std::size(cycle)) == 0 && !state.KeepRunning()) throw RunDone{};
    const auto& [key, kind] = cycle[at % std::size(cycle)];
    ++at;
    measured = kind;
    return key;
  });
  browse(kTable);
  kepla::bench::add_key_time_counters(state, times);
}
BENCHMARK(BM_HomeEnd)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FindNothing(benchmark::State& state) {
  BrowseDatabase& database = BrowseDatabase::instance();
  const int keys[] = {'/', 'z', 'z', 'z', screen::kEnter};
  std::map<std::string, KeyTimes> times;
  std::size_t at = 0;
  bool measured = false;
  kepla::bench::use_paced_backend([&](Seconds since) -> int {
    if (measured) times["find"].add(since.count());
    measured = false;
    if (at % std::size(keys) == 0 && !state.KeepRunning()) throw RunDone{};
    const int key = keys[at % std::size(keys)];
    ++at;
    measured = key == screen::kEnter;
    return key;
  });
  browse(kTable);
  kepla::bench::add_key_time_counters(state, times);
  const Clock::time_point start = Clock::now();
  database.raw().run(std::string("SELECT COUNT(*) FROM ") + kStorage + " WHERE NAME LIKE '%zzz%' OR NOTE LIKE '%zzz%'");
  const double floor = Seconds(Clock::now() - start).count();
  state.counters["floor_us"] = floor * 1e6;
  state.counters["ratio_to_floor"] = state.counters["find_mean_us"] / (floor * 1e6);
}
BENCHMARK(BM_FindNothing)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
  BrowseDatabase& database = BrowseDatabase::instance();
  const std::string out = (database.directory() / "big.csv").string();
  double seconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const kepla::lists::Export done =
        kepla::lists::export_csv(std::string("SELECT * FROM ") + kTable, out, [](std::int64_t) { return true; });
    seconds += Seconds(Clock::now() - start).count();
    if (done.rows != kRows) throw std::runtime_error("export: " + std::to_string(done.rows) + " rows " + done.message);
  }
  state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(out)) / (1024.0 * 1024.0);
  const std::string command = "sqlite3 -csv -header '" + database.path() + "' 'SELECT * FROM " + kStorage +
                              "' > '" + out + ".sqlite3'";
  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error(command);
  const double floor = Seconds(Clock::now() - start).count();
  state.counters["sqlite3_ms"] = floor * 1e3;
  state.counters["ratio_to_sqlite3"] = seconds / static_cast<double>(state.iterations()) / floor;
}
BENCHMARK(BM_Export)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ViewKeysNear(benchmark::State& state) {
  BrowseDatabase::instance();
  keys_near(state, kViews[state.range(0)], state.range(1));
}
BENCHMARK(BM_ViewKeysNear)
    ->Args({0, 500'000})
    ->Args({0, 999'400})
    ->Args({1, 500'000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
