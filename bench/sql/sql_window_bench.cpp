// The SQL window over a query of 1,000,000 rows (2 columns) of SCOTT's, on
// the paced backend (keys through a pipe, as at a terminal) and the
// embedded engine:
//
// - BM_FirstPage: the time from Ctrl+W to the first complete page of the
//   grid (the statement run, described, the first batch read and drawn).
// - BM_PageThrough/N: the query run, then PgDn until at least N rows have
//   been passed; the mean time per PgDn (µs), and the resident memory (MB)
//   before the statement ran and after the paging, in all (VmRSS) and the
//   program's own part (RssAnon, without the pages of the database file).
//   The memory must not grow with N: the grid's ring holds a bounded
//   number of rows whatever the result's length.
//
// - BM_TypeIntoLongStatement, BM_RecallLongStatement: with a statement of
//   2,000 characters (literals with colons and quotes, comments, 50 lines),
//   the time from a key to the complete screen: a character typed into it
//   in the editor, and Ctrl+P bringing it back from the history into an
//   empty editor.
// - BM_ReadLongStatement: the statement read as a script and for its
//   placeholders (split_statements, placeholders_of).
//
// The database is made once per run in a temporary directory, by
// INSERT..SELECT through the engine from a table of ten digits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "access/control.h"
#include "access/logon.h"
#include "screen/keys.h"
#include "sql/script_text.h"
#include "sql/sql_statement.h"
#include "sql/sql_window.h"
#include "sql/statement_history.h"
#include "value/variables.h"
#include "support/paced_backend.h"
#include "support/process_memory.h"
#include "support/program_start.h"

namespace {

using Seconds = std::chrono::duration<double>;
namespace screen = kepla::screen;

constexpr const char* kQuery = "SELECT N, NAME FROM MILLION";
constexpr int kPageRows = 17;  // data lines of the grid's frame

// Ends a run of the window from the key callback.
struct RunDone {};

using kepla::bench::status_mb;

void run(const std::string& statement) {
  kepla::access::O_INSTRU(statement);
  if (kepla::access::O_ERRNO().number_or_zero() != 0) throw std::runtime_error(statement);
}

// The database of the run, made once: SCOTT logged on, the settings read,
// MILLION with N from 0 to 999,999 and a 20-character name.
void open_database() {
  static bool made = false;
  if (made) return;
  made = true;
  const std::string path = (kepla::bench::make_scratch_directory("kepla-sql-bench-") / "kepla.db").string();
  kepla::bench::start_program(path, "SCOTT", "TIGER");
  run("CREATE TABLE DIGITS (D NUMBER)");
  for (int d = 0; d < 10; ++d) run("INSERT INTO DIGITS VALUES (" + std::to_string(d) + ")");
  run("CREATE TABLE HUNDRED (H NUMBER)");
  run("INSERT INTO HUNDRED SELECT A.D * 10 + B.D FROM DIGITS A, DIGITS B");
  run("CREATE TABLE THOUSAND (T NUMBER)");
  run("INSERT INTO THOUSAND SELECT A.H * 10 + B.D FROM HUNDRED A, DIGITS B");
  run("CREATE TABLE MILLION (N NUMBER, NAME CHAR(20))");
  run("INSERT INTO MILLION SELECT A.T * 1000 + B.T, 'ROW' FROM THOUSAND A, THOUSAND B");
  kepla::access::O_COMMIT();
}

// The keys that type the query and run it.
std::vector<int> query_keys() {
  std::vector<int> keys(kQuery, kQuery + std::char_traits<char>::length(kQuery));
  keys.push_back(screen::kCtrlW);
  return keys;
}

void run_window() {
  try {
    kepla::sql::O_DBU41();
  } catch (const RunDone&) {
  }
}

void BM_FirstPage(benchmark::State& state) {
  open_database();
  const std::vector<int> keys = query_keys();
  for (auto _ : state) {
    std::size_t next = 0;
    double seconds = 0;
    kepla::bench::use_paced_backend([&](Seconds since) -> int {
      if (next < keys.size()) return keys[next++];
      // The wait after Ctrl+W: the first page is complete.
      seconds = since.count();
      throw RunDone{};
    });
    run_window();
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PageThrough(benchmark::State& state) {
  open_database();
  const std::vector<int> keys = query_keys();
  const std::size_t pages = static_cast<std::size_t>(state.range(0) / kPageRows + 1);
  double rss_before = 0;
  double anon_before = 0;
  double rss_after = 0;
  double anon_after = 0;
  double paging = 0;
  for (auto _ : state) {
    std::size_t next = 0;
    std::size_t paged = 0;
    double total = 0;
    rss_before = status_mb("VmRSS");
    anon_before = status_mb("RssAnon");
    kepla::bench::use_paced_backend([&](Seconds since) -> int {
      if (next < keys.size()) return keys[next++];
      if (paged > 0) total += since.count();
      if (paged < pages) {
        ++paged;
        return screen::kPgDn;
      }
      rss_after = status_mb("VmRSS");
      anon_after = status_mb("RssAnon");
      throw RunDone{};
    });
    run_window();
    paging = total / static_cast<double>(pages);
  }
  state.counters["pgdn_mean_us"] = paging * 1e6;
  state.counters["rss_before_MB"] = rss_before;
  state.counters["rss_after_MB"] = rss_after;
  state.counters["anon_before_MB"] = anon_before;
  state.counters["anon_after_MB"] = anon_after;
}
BENCHMARK(BM_PageThrough)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A statement of 2,000 characters as the editor holds it (lines broken by
// 13, 10): a condition a line, each with a literal holding a colon and
// double quotes, and a comment.
std::string long_statement() {
  std::string text = "SELECT ENAME FROM EMP WHERE 1 = 0\r\n";
  for (int line = 0; text.size() < 2000; ++line) {
    text += "  OR ENAME = 'N" + std::to_string(line) + ": \"x\"' -- at 10:" +
            std::to_string(line % 60) + "\r\n";
  }
  text.resize(2000);
  return text;
}

// The time from one key to the complete screen, the window opened on
// `editor` with `key`.
double key_to_screen(const std::string& editor, int key) {
  *kepla::value::program_variables().find(kepla::sql::kSqlTextName) = kepla::value::Value(editor);
  double seconds = 0;
  bool sent = false;
  kepla::bench::use_paced_backend([&](Seconds since) -> int {
    if (!sent) {
      sent = true;
      return key;
    }
    seconds = since.count();
    throw RunDone{};
  });
  run_window();
  return seconds;
}

void prepare_editor() {
  open_database();
  kepla::value::Variables& variables = kepla::value::program_variables();
  if (!variables.find(kepla::sql::kSqlTextName)) {
    variables.declare_global(kepla::sql::kSqlTextName, kepla::value::Value(""));
  }
}

void BM_TypeIntoLongStatement(benchmark::State& state) {
  prepare_editor();
  const std::string text = long_statement();
  for (auto _ : state) state.SetIterationTime(key_to_screen(text, 'x'));
}
BENCHMARK(BM_TypeIntoLongStatement)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_RecallLongStatement(benchmark::State& state) {
  prepare_editor();
  kepla::sql::remember_statement(kepla::sql::statement_history(),
                                 kepla::sql::statement_text(long_statement()));
  for (auto _ : state) state.SetIterationTime(key_to_screen("", screen::kCtrlP));
}
BENCHMARK(BM_RecallLongStatement)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ReadLongStatement(benchmark::State& state) {
  const std::string text = kepla::sql::statement_text(long_statement());
  for (auto _ : state) {
    for (const std::string& statement : kepla::sql::split_statements(text)) {
      benchmark::DoNotOptimize(kepla::sql::placeholders_of(statement));
    }
  }
}
BENCHMARK(BM_ReadLongStatement)->Unit(benchmark::kMicrosecond);

}  // namespace
