// KEPLA on PostgreSQL, on a throw-away cluster (scripts/bench-postgres.sh
// starts one and names it in KEPLA_BENCH_POSTGRES and
// KEPLA_BENCH_POSTGRES_ADMIN, URIs without a database name): a 1,000,000-row
// table SCOTT.BIG (ID, a 20-character NAME, an AMOUNT with a fraction).
//
//   BM_PgFetchN        the whole table through ora_fetch_n, 200 rows a call
//   BM_PgRawLibpq      the same rows read by libpq on its own (a cursor
//                      fetched 1000 rows at a time, every value read out)
//   BM_PgPrepare       the parse of a simple query (SELECT ENAME FROM EMP
//                      WHERE EMPNO = :1): the dialect's tree, its catalog
//                      look-ups and the server's describe; ratio_to_execute
//                      is its time over BM_PgExecute's, both in the same run
//   BM_PgExecute       the same query parsed once, then bound, executed
//                      and its row fetched
//   BM_PgBrowse*       the row browser on the headless backend: the first
//                      page; the first page and PgDn; 530 PgDn (down to row
//                      ~10,000) with and without then moving back 5 pages,
//                      across a 200-row chunk of ROWIDs
//   BM_PgBrowseEndHome  End and Home against PgDn: each run's time less the
//                      first page's (end_ms, home_ms, pgdn_ms, all in the
//                      same iteration) and ratio_end_to_pgdn
//   BM_PgBrowseFindNothing  "/" with a text no row holds, from the first
//                      row: the search's time (find_ms, the browse less
//                      its first page) against the server's own
//                      SELECT COUNT(*) ... WHERE name LIKE '%text%' (count_ms,
//                      over the administrator's socket) and ratio_to_count
//   BM_PgExport        SCOTT.BIG written as CSV by the grid's export
//                      (lists/csv_export.h) against psql's
//                      \copy ... TO ... (FORMAT csv, HEADER) of the same
//                      table (psql_ms) and ratio_to_psql
//   BM_PgRowidCondition  one row far down found by `WHERE ROWID = :1` read
//                      through the dialect's tree (a TID look-up)
//   BM_PgRownumFirstRows  `WHERE ROWNUM <= :1` bound to 10, which reads 10 rows
//   BM_PgDateConversions  every row through TO_CHAR of a date and a number
//                      with format models and ADD_MONTHS, and
//   BM_PgToDateOfText  through TO_DATE of a text the server holds with a
//                      model: each with its time over the same rows read
//                      plain (ratio_to_plain, both in the same run)
//
//   BM_PgOracleFunctions  Oracle's character and number functions over
//                      every row (SUBSTR and INSTR from the end, UPPER,
//                      LPAD, MOD, ROUND to tens) read through the dialect's
//                      tree, against the nearest query in PostgreSQL's own
//                      functions read through a cursor as the driver
//                      reads (ratio_to_native, both in the same run)
//
// Every benchmark reports the growth of the process's resident memory
// (rss_growth_kb, sampled while it runs); BM_PgFetchN also its time over
// the raw read's (ratio_to_raw, both measured in the same run).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "access/logon.h"
#include "lists/csv_export.h"
#include "access/oracle.h"
#include "browse/row_browser.h"
#include "engine/driver.h"
#include "engine/postgres/demo_schema.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "support/cursor_check.h"
#include "support/process_memory.h"
#include "support/program_start.h"

namespace {

using namespace kepla::oracle;

constexpr int kRows = 1'000'000;
constexpr int kBatch = 200;
constexpr int kNumberSlot = 22;
constexpr int kNameSlot = 20;
constexpr const char* kQuery = "SELECT ID, NAME, AMOUNT FROM BIG";

using kepla::bench::check;
using kepla::bench::CursorArea;
using kepla::bench::parse;

// The resident size in kB.
long rss_kb() { return static_cast<long>(kepla::bench::status_mb("VmRSS") * 1024); }

std::string env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) throw std::runtime_error(std::string(name) + " is not set (run scripts/bench-postgres.sh)");
  return v;
}

void exec(PGconn* conn, const std::string& sql) {
  PGresult* res = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
  PQclear(res);
  if (!ok) throw std::runtime_error(sql + ": " + PQerrorMessage(conn));
}

// The database kepla_bench with the demo users and SCOTT.BIG, made once; the
// URI KEPLA reaches it by.
const std::string& database() {
  static const std::string uri = [] {
    const std::string base = env("KEPLA_BENCH_POSTGRES"), admin = env("KEPLA_BENCH_POSTGRES_ADMIN");
    PGconn* conn = PQconnectdb((admin + "/postgres").c_str());
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    exec(conn, "DROP DATABASE IF EXISTS kepla_bench WITH (FORCE)");
    exec(conn, "CREATE DATABASE kepla_bench");
    PQfinish(conn);
    if (kepla::engine::Error e = kepla::engine::postgres::create_demo(admin + "/kepla_bench", "system",
                                                                       base + "/kepla_bench", "MANAGER"))
      throw std::runtime_error(e.text);
    conn = PQconnectdb((admin + "/kepla_bench").c_str());
    exec(conn, "SET ROLE scott; CREATE TABLE scott.big AS SELECT g::numeric AS id, "
               "('NAME ' || g)::varchar(20) AS name, ((g % 100000) / 4.0)::numeric(10,2) AS amount "
               "FROM generate_series(1, 1000000) g");
    exec(conn, "VACUUM ANALYZE scott.big");
    PQfinish(conn);
    return base + "/kepla_bench";
  }();
  return uri;
}

// The raw read: every row of the query by libpq alone; returns the rows.
std::int64_t raw_read() {
  PGconn* conn = PQconnectdb((env("KEPLA_BENCH_POSTGRES_ADMIN") + "/kepla_bench").c_str());
  exec(conn, "BEGIN");
  exec(conn, "DECLARE raw NO SCROLL CURSOR FOR SELECT id, name, amount FROM scott.big");
  std::int64_t rows = 0;
  for (;;) {
    PGresult* res = PQexec(conn, "FETCH 1000 FROM raw");
    const int n = PQntuples(res);
    for (int r = 0; r < n; ++r) {
      benchmark::DoNotOptimize(std::strtoll(PQgetvalue(res, r, 0), nullptr, 10));
      benchmark::DoNotOptimize(PQgetvalue(res, r, 1));
      benchmark::DoNotOptimize(PQgetlength(res, r, 1));
      benchmark::DoNotOptimize(std::strtod(PQgetvalue(res, r, 2), nullptr));
    }
    PQclear(res);
    rows += n;
    if (n < 1000) break;
  }
  exec(conn, "COMMIT");
  PQfinish(conn);
  return rows;
}

// The whole table through ora_fetch_n on logon; returns the rows and
// raises peak to the largest resident size seen.
std::int64_t fetch_all(std::uint8_t* logon, long& peak) {
  std::vector<std::uint8_t> ids(kBatch * kNumberSlot), names(kBatch * kNameSlot), amounts(kBatch * kNumberSlot);
  CursorArea cursor{};
  parse(cursor, logon, kQuery);
  ora_define(cursor.data(), 1, ids.data(), kNumberSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  ora_define(cursor.data(), 2, names.data(), kNameSlot, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_define(cursor.data(), 3, amounts.data(), kNumberSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  ora_execute(cursor.data());
  check(cursor.data(), "execute");
  int calls = 0;
  do {
    ora_fetch_n(cursor.data(), kBatch);
    benchmark::DoNotOptimize(ids.data());
    if (++calls % 500 == 0) peak = std::max(peak, rss_kb());
  } while (area_return_code(cursor.data()) == 0);
  if (area_return_code(cursor.data()) != kEndOfRows) check(cursor.data(), "fetch");
  const std::int64_t rows = area_rows_processed(cursor.data());
  ora_close_cursor(cursor.data());
  return rows;
}

void BM_PgFetchN(benchmark::State& state) {
  setenv("KEPLA_DATABASE", database().c_str(), 1);
  std::array<std::uint8_t, kLogonAreaSize> logon{};
  ora_log_on(logon.data(), "SCOTT", 5, "TIGER", 5, 0);
  check(logon.data(), "logon");
  const auto raw_start = std::chrono::steady_clock::now();
  if (raw_read() != kRows) state.SkipWithError("the raw read missed rows");
  const double raw_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - raw_start).count();
  const long before = rss_kb();
  long peak = before;
  std::int64_t rows = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rows += fetch_all(logon.data(), peak);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ora_log_off(logon.data());
  if (rows != static_cast<std::int64_t>(state.iterations()) * kRows) state.SkipWithError("not every row came");
  state.SetItemsProcessed(rows);
  state.counters["rss_growth_kb"] = static_cast<double>(peak - before);
  state.counters["ratio_to_raw"] = seconds / static_cast<double>(state.iterations()) / raw_seconds;
}
BENCHMARK(BM_PgFetchN)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PgRawLibpq(benchmark::State& state) {
  database();
  const long before = rss_kb();
  std::int64_t rows = 0;
  for (auto _ : state) rows += raw_read();
  state.SetItemsProcessed(rows);
  state.counters["rss_growth_kb"] = static_cast<double>(rss_kb() - before);
}
BENCHMARK(BM_PgRawLibpq)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr const char* kFunctionQuery =
    "SELECT COUNT(*), SUM(LENGTH(LPAD(NAME, 25, '*'))), SUM(MOD(ID, 7)), SUM(ROUND(AMOUNT, -1)) FROM BIG "
    "WHERE SUBSTR(NAME, -1) = '7' AND INSTR(UPPER(NAME), 'E', -1) > 0";
constexpr const char* kNativeQuery =
    "SELECT count(*), sum(length(lpad(name, 25, '*'))), sum(mod(id, 7)), sum(round(amount, -1)) FROM scott.big "
    "WHERE right(name, 1) = '7' AND strpos(upper(name), 'E') > 0";

// The native query's count, and its time in seconds, read through a
// cursor as the driver reads (which keeps the server from parallel plans).
long long native_functions(double& seconds) {
  PGconn* conn = PQconnectdb((env("KEPLA_BENCH_POSTGRES_ADMIN") + "/kepla_bench").c_str());
  const auto start = std::chrono::steady_clock::now();
  exec(conn, "BEGIN");
  exec(conn, std::string("DECLARE native NO SCROLL CURSOR FOR ") + kNativeQuery);
  PGresult* res = PQexec(conn, "FETCH 1 FROM native");
  const long long count = PQresultStatus(res) == PGRES_TUPLES_OK ? std::atoll(PQgetvalue(res, 0, 0)) : -1;
  PQclear(res);
  exec(conn, "COMMIT");
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PQfinish(conn);
  return count;
}

// The Oracle query's count through the ora_* calls on logon.
long long oracle_functions(std::uint8_t* logon) {
  std::array<char, 40> count{};
  CursorArea cursor{};
  parse(cursor, logon, kFunctionQuery);
  ora_define(cursor.data(), 1, reinterpret_cast<std::uint8_t*>(count.data()), static_cast<int>(count.size() - 1),
             kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_execute(cursor.data());
  check(cursor.data(), "execute");
  ora_fetch_n(cursor.data(), 1);
  check(cursor.data(), "fetch");
  ora_close_cursor(cursor.data());
  return std::atoll(count.data());
}

void BM_PgOracleFunctions(benchmark::State& state) {
  setenv("KEPLA_DATABASE", database().c_str(), 1);
  std::array<std::uint8_t, kLogonAreaSize> logon{};
  ora_log_on(logon.data(), "SCOTT", 5, "TIGER", 5, 0);
  check(logon.data(), "logon");
  const long before = rss_kb();
  double seconds = 0, native_seconds = 0;
  bool same = true;
  // Each iteration runs both, so that both see the same load.
  for (auto _ : state) {
    state.PauseTiming();
    double native = 0;
    const long long expected = native_functions(native);
    native_seconds += native;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const long long count = oracle_functions(logon.data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    same = same && count == expected && count > 0;
  }
  ora_log_off(logon.data());
  if (!same) state.SkipWithError("the two queries counted different rows");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows);
  state.counters["rss_growth_kb"] = static_cast<double>(rss_kb() - before);
  state.counters["ratio_to_native"] = seconds / native_seconds;
}
BENCHMARK(BM_PgOracleFunctions)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr const char* kLookup = "SELECT ENAME FROM EMP WHERE EMPNO = :1";

// A cursor of SCOTT's with kLookup parsed, bound to 7839 and its item
// defined.
struct Lookup {
  std::array<std::uint8_t, kLogonAreaSize> logon{};
  CursorArea cursor{};
  std::array<std::uint8_t, 8> empno{'7', '8', '3', '9'};
  std::array<std::uint8_t, 10> ename{};

  Lookup() {
    setenv("KEPLA_DATABASE", database().c_str(), 1);
    ora_log_on(logon.data(), "SCOTT", 5, "TIGER", 5, 0);
    check(logon.data(), "logon");
    ora_open_cursor(cursor.data(), logon.data(), -1, -1, 1, -1, -1);
    parse();
  }
  ~Lookup() {
    ora_close_cursor(cursor.data());
    ora_log_off(logon.data());
  }
  void parse() {
    ora_parse(cursor.data(), kLookup, static_cast<int>(std::strlen(kLookup)));
    check(cursor.data(), "parse");
    ora_bind_by_number(cursor.data(), 1, empno.data(), static_cast<std::int32_t>(empno.size()), kTypeCharacter, -1,
                       nullptr, -1, 0, 0);
    ora_define(cursor.data(), 1, ename.data(), static_cast<std::int32_t>(ename.size()), kTypeCharacter, 2, nullptr,
               nullptr, nullptr);
  }
  void execute() {
    ora_execute(cursor.data());
    check(cursor.data(), "execute");
    ora_fetch(cursor.data());
    check(cursor.data(), "fetch");
    benchmark::DoNotOptimize(ename.data());
  }
};

// Seconds per execution of kLookup over n executions.
double execute_seconds(Lookup& lookup, int n) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) lookup.execute();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
}

void BM_PgPrepare(benchmark::State& state) {
  Lookup lookup;
  const double execute = execute_seconds(lookup, 500);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) lookup.parse();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["ratio_to_execute"] = seconds / static_cast<double>(state.iterations()) / execute;
}
BENCHMARK(BM_PgPrepare)->Unit(benchmark::kMicrosecond);

void BM_PgExecute(benchmark::State& state) {
  Lookup lookup;
  for (auto _ : state) lookup.execute();
}
BENCHMARK(BM_PgExecute)->Unit(benchmark::kMicrosecond);

// SCOTT logged on with the program's state declared, for the browser.
void browser_logon() {
  static bool done = false;
  if (done) return;
  done = true;
  kepla::bench::start_program(database(), "SCOTT", "TIGER");
}

void browse(benchmark::State& state, const std::vector<int>& keys) {
  browser_logon();
  const long before = rss_kb();
  long peak = before;
  for (auto _ : state) {
    kepla::screen::use_headless_backend(keys);
    try {
      kepla::browse::TV_BROWSE("SCOTT.BIG", 1, 1, 21, 79);
    } catch (const kepla::screen::ScriptExhausted&) {
    }
    peak = std::max(peak, rss_kb());
  }
  state.counters["rss_growth_kb"] = static_cast<double>(peak - before);
}

void BM_PgBrowseFirstPage(benchmark::State& state) { browse(state, {}); }
BENCHMARK(BM_PgBrowseFirstPage)->Unit(benchmark::kMillisecond);

void BM_PgBrowsePgDn(benchmark::State& state) { browse(state, {kepla::screen::kPgDn}); }
BENCHMARK(BM_PgBrowsePgDn)->Unit(benchmark::kMillisecond);

// The time of one browse with keys (the first page, then the keys).
double browse_seconds(const std::vector<int>& keys) {
  kepla::screen::use_headless_backend(keys);
  const auto start = std::chrono::steady_clock::now();
  try {
    kepla::browse::TV_BROWSE("SCOTT.BIG", 1, 1, 21, 79);
  } catch (const kepla::screen::ScriptExhausted&) {
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PgBrowseEndHome(benchmark::State& state) {
  browser_logon();
  double first = 0, pgdn = 0, end = 0, end_home = 0;
  for (auto _ : state) {
    first += browse_seconds({});
    pgdn += browse_seconds({kepla::screen::kPgDn});
    end += browse_seconds({kepla::screen::kEnd});
    end_home += browse_seconds({kepla::screen::kEnd, kepla::screen::kHome});
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pgdn_ms"] = (pgdn - first) / n * 1e3;
  state.counters["end_ms"] = (end - first) / n * 1e3;
  state.counters["home_ms"] = (end_home - end) / n * 1e3;
  state.counters["ratio_end_to_pgdn"] = (end - first) / (pgdn - first);
}
BENCHMARK(BM_PgBrowseEndHome)->Unit(benchmark::kMillisecond)->Iterations(10);

// The server's own time for the count of rows whose name holds text.
double count_like_seconds(const char* text) {
  PGconn* conn = PQconnectdb((env("KEPLA_BENCH_POSTGRES_ADMIN") + "/kepla_bench").c_str());
  const auto start = std::chrono::steady_clock::now();
  exec(conn, std::string("SELECT COUNT(*) FROM scott.big WHERE name LIKE '%") + text + "%'");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PQfinish(conn);
  return seconds;
}

void BM_PgBrowseFindNothing(benchmark::State& state) {
  browser_logon();
  double first = 0, find = 0, count = 0;
  for (auto _ : state) {
    first += browse_seconds({});
    find += browse_seconds({'/', 'z', 'z', 'z', kepla::screen::kEnter});
    count += count_like_seconds("zzz");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["find_ms"] = (find - first) / n * 1e3;
  state.counters["count_ms"] = count / n * 1e3;
  state.counters["ratio_to_count"] = (find - first) / count;
}
BENCHMARK(BM_PgBrowseFindNothing)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PgExport(benchmark::State& state) {
  browser_logon();
  const std::string out = "/tmp/kepla-bench-export-" + std::to_string(getpid()) + ".csv";
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const kepla::lists::Export done =
        kepla::lists::export_csv("SELECT * FROM SCOTT.BIG", out, [](std::int64_t) { return true; });
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done.rows != kRows) throw std::runtime_error("export: " + done.message);
  }
  const std::string command = "psql -q '" + env("KEPLA_BENCH_POSTGRES_ADMIN") + "/kepla_bench' -c " +
                              "\"\\copy scott.big TO '" + out + ".psql' (FORMAT csv, HEADER)\"";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error(command);
  const double floor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::remove(out.c_str());
  std::remove((out + ".psql").c_str());
  state.counters["psql_ms"] = floor * 1e3;
  state.counters["ratio_to_psql"] = seconds / static_cast<double>(state.iterations()) / floor;
}
BENCHMARK(BM_PgExport)->Unit(benchmark::kMillisecond)->Iterations(2);

std::vector<int> far_down(int back) {
  std::vector<int> keys(530, kepla::screen::kPgDn);
  keys.insert(keys.end(), static_cast<std::size_t>(back), kepla::screen::kPgUp);
  return keys;
}

// Down to about row 10,000; the next one moves back 5 pages from there,
// into the previous chunk of 200 ROWIDs: the difference is the move back.
void BM_PgBrowseFarDown(benchmark::State& state) { browse(state, far_down(0)); }
BENCHMARK(BM_PgBrowseFarDown)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PgBrowseFarDownAndBackAcrossAChunk(benchmark::State& state) { browse(state, far_down(5)); }
BENCHMARK(BM_PgBrowseFarDownAndBackAcrossAChunk)->Unit(benchmark::kMillisecond)->Iterations(2);

// The rows of sql on connection c, with the binds.
std::int64_t query_rows(kepla::engine::Connection& c, const char* sql, const std::vector<kepla::engine::Cell>& binds) {
  std::unique_ptr<kepla::engine::Statement> st;
  kepla::engine::Error e = c.prepare(sql, st);
  for (std::size_t i = 0; !e && i < binds.size(); ++i) e = st->bind(static_cast<int>(i + 1), binds[i]);
  if (!e) e = st->execute();
  std::int64_t rows = 0;
  for (bool end = false; !e;) {
    kepla::engine::Row row;
    e = st->fetch(row, end);
    if (end) break;
    ++rows;
  }
  if (e) throw std::runtime_error(std::string(sql) + ": " + e.text);
  return rows;
}

void tree_query(benchmark::State& state, const char* sql, const std::vector<kepla::engine::Cell>& binds,
                std::int64_t expected) {
  setenv("KEPLA_DATABASE", database().c_str(), 1);
  std::unique_ptr<kepla::engine::Connection> c;
  if (kepla::engine::Error e = kepla::engine::connect("SCOTT", "TIGER", c)) {
    state.SkipWithError(e.text.c_str());
    return;
  }
  const long before = rss_kb();
  std::int64_t rows = 0;
  for (auto _ : state) rows += query_rows(*c, sql, binds);
  if (rows != static_cast<std::int64_t>(state.iterations()) * expected) state.SkipWithError("wrong row count");
  state.counters["rss_growth_kb"] = static_cast<double>(rss_kb() - before);
}

void BM_PgRowidCondition(benchmark::State& state) {
  tree_query(state, "SELECT ID, NAME FROM BIG WHERE ROWID = :1", {std::string("00001000.0001.0000")}, 1);
}
BENCHMARK(BM_PgRowidCondition)->Unit(benchmark::kMicrosecond);

void BM_PgRownumFirstRows(benchmark::State& state) {
  tree_query(state, "SELECT ID FROM BIG WHERE ROWNUM <= :1", {std::int64_t{10}}, 10);
}
BENCHMARK(BM_PgRownumFirstRows)->Unit(benchmark::kMillisecond);

// A query over every row of BIG against the plain one, in the same run.
void against_plain(benchmark::State& state, const char* sql) {
  constexpr const char* kPlain = "SELECT SYSDATE + ID / 86400, AMOUNT FROM BIG";
  setenv("KEPLA_DATABASE", database().c_str(), 1);
  std::unique_ptr<kepla::engine::Connection> c;
  if (kepla::engine::Error e = kepla::engine::connect("SCOTT", "TIGER", c)) {
    state.SkipWithError(e.text.c_str());
    return;
  }
  const auto plain_start = std::chrono::steady_clock::now();
  if (query_rows(*c, kPlain, {}) != kRows) state.SkipWithError("the plain query missed rows");
  const double plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - plain_start).count();
  const long before = rss_kb();
  std::int64_t rows = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rows += query_rows(*c, sql, {});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (rows != static_cast<std::int64_t>(state.iterations()) * kRows) state.SkipWithError("wrong row count");
  state.SetItemsProcessed(rows);
  state.counters["rss_growth_kb"] = static_cast<double>(rss_kb() - before);
  state.counters["ratio_to_plain"] = seconds / static_cast<double>(state.iterations()) / plain;
}

void BM_PgDateConversions(benchmark::State& state) {
  against_plain(state,
                "SELECT TO_CHAR(SYSDATE + ID / 86400, 'fmDD Month YYYY HH24:MI:SS'), "
                "ADD_MONTHS(SYSDATE + ID / 86400, 1), TO_CHAR(AMOUNT, '$99,990.99') FROM BIG");
}
BENCHMARK(BM_PgDateConversions)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PgToDateOfText(benchmark::State& state) {
  against_plain(state,
                "SELECT TO_DATE(TO_CHAR(SYSDATE + ID / 86400, 'DD-MM-YYYY HH24:MI:SS'), "
                "'DD-MM-YYYY HH24:MI:SS'), AMOUNT FROM BIG");
}
BENCHMARK(BM_PgToDateOfText)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
