// Opening the tables screen and moving through its list on the headless
// backend over an embedded database of 10 or 10,000 tables: the time until
// the list waits for its first key (loading: one count and one fetch a
// list, and drawing), and the same followed by 100 Down keys. Both should not grow
// with the number of tables beyond the fetch itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "access/control.h"
#include "access/logon.h"
#include "catalog/catalog_table.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "support/program_start.h"
#include "tables/tables_screen.h"
#include "value/value.h"
#include "value/variables.h"

namespace {

using kepla::value::Value;

// A database with SCOTT logged on, the catalog read and the given number
// of tables of SCOTT's beside the demo tables; made once per count.
void open_database(int tables) {
  static std::map<int, std::filesystem::path> made;
  static int current = -1;
  if (current == tables) return;
  kepla::access::O_LOGOUT("C");
  auto [entry, is_new] = made.try_emplace(tables);
  if (is_new) {
    entry->second =
        std::filesystem::temp_directory_path() /
        ("kepla_tables_bench_" + std::to_string(::getpid()) + "_" + std::to_string(tables) + ".db");
    std::filesystem::remove(entry->second);
  }
  kepla::bench::start_program(entry->second.string(), "SCOTT", "TIGER");
  kepla::value::program_variables().at("M_USERID") = Value("SCOTT" + kepla::value::blanks(15));
  if (is_new) {
    for (int i = 0; i < tables; ++i) {
      kepla::access::O_INSTRU("CREATE TABLE T" + std::to_string(100000 + i) + "(A NUMBER)");
    }
  }
  kepla::catalog::check_catalog();
  if (kepla::value::program_variables().at("ISCAT").number_or_zero() == 0) {
    kepla::access::O_ERRCLEAR();
    kepla::catalog::CAT_CREATE();
  }
  kepla::catalog::CAT_READ();
  current = tables;
}

// Runs the screen until its key script is used up.
void run_screen(const std::vector<int>& keys) {
  kepla::screen::use_headless_backend(keys);
  try {
    kepla::tables::O_DBU21();
  } catch (const kepla::screen::ScriptExhausted&) {
  }
}

void BM_OpenTablesScreen(benchmark::State& state) {
  open_database(static_cast<int>(state.range(0)));
  for (auto _ : state) run_screen({});
  state.counters["tables"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenTablesScreen)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

// Opening and then 100 Down keys: the difference to BM_OpenTablesScreen is
// the cost of moving the highlight (and redrawing the boxes) 100 times.
void BM_OpenAndMoveDown100(benchmark::State& state) {
  open_database(static_cast<int>(state.range(0)));
  const std::vector<int> downs(100, kepla::screen::kDown);
  for (auto _ : state) run_screen(downs);
}
BENCHMARK(BM_OpenAndMoveDown100)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
