// The list screens over 10,000 entries each, on the paced backend (keys
// through a pipe, as at a terminal) and the embedded engine, logged on as
// SYSTEM: the Tables list, the Views list, the Users list and the owner's
// tables panel (Users, Right on SCOTT, who owns 10,000 tables).
//
// BM_ListKeys/screen: the time until the screen first waits for a key
// (open_ms), then per iteration 100 Down, 20 PgDn, 20 PgUp and 100 Up:
// the mean and worst time per key kind from the key to the screen being
// complete (µs), the time every look for a key between two steps of work
// took in all (polls_us), and the waits per key (waits_per_key: 1 when
// every key is waited for once, with nothing left to do). No key of these
// screens waits on a timer: a wait that slept would show in the key times.
//
// The entries are put in once per run by raw SQLite in one transaction, in
// a temporary directory: the engine's dictionary rows of the tables and
// views (the lists read nothing else; no key here opens one of them) and
// users with SCOTT's password hash.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "access/logon.h"
#include "catalog/catalog_table.h"
#include "screen/keys.h"
#include "support/key_times.h"
#include "support/paced_backend.h"
#include "support/program_start.h"
#include "tables/tables_screen.h"
#include "users/users_screen.h"
#include "value/value.h"
#include "value/variables.h"
#include "views/views_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
namespace screen = kepla::screen;
using kepla::value::Value;

constexpr int kEntries = 10'000;

struct RunDone {};

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    throw std::runtime_error(error ? error : sql);
}

// The database of the run, made once, with SYSTEM logged on and the
// catalog read.
class ListDatabase {
 public:
  static ListDatabase& instance() {
    static ListDatabase database;
    return database;
  }

 private:
  ListDatabase() {
    dir_ = kepla::bench::make_scratch_directory("kepla-lists-bench-");
    const std::string path = (dir_ / "kepla.db").string();
    kepla::bench::start_program(path, "SYSTEM", "MANAGER");
    kepla::value::program_variables().at("M_USERID") = Value("SYSTEM" + kepla::value::blanks(14));

    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    exec(db, "BEGIN IMMEDIATE");
    for (int i = 0; i < kEntries; ++i) {
      const std::string n = std::to_string(100000 + i);
      exec(db, "INSERT INTO kepla_objects(owner, name, type, space) VALUES ('SCOTT', 'T" + n + "', 'TABLE', 'USERS')");
      exec(db, "INSERT INTO kepla_objects(owner, name, type, viewtext) VALUES ('SCOTT', 'V" + n +
                   "', 'VIEW', 'SELECT * FROM DEPT')");
    }
    exec(db,
         "WITH RECURSIVE n(x) AS (SELECT 100000 UNION ALL SELECT x + 1 FROM n WHERE x < " +
             std::to_string(100000 + kEntries - 1) +
             ") INSERT INTO kepla_users(username, password, connectauth) SELECT 'U' || x, "
             "(SELECT password FROM kepla_users WHERE username = 'SCOTT'), 'Y' FROM n");
    exec(db, "COMMIT");
    sqlite3_close(db);

    kepla::catalog::check_catalog();
    if (kepla::value::program_variables().at("ISCAT").number_or_zero() == 0) {
      kepla::access::O_ERRCLEAR();
      kepla::catalog::CAT_CREATE();
    }
    kepla::catalog::CAT_READ();
  }
  ~ListDatabase() {
    kepla::access::O_LOGOUT("C");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path dir_;
};

using kepla::bench::KeyTimes;

enum Screen { kTables, kViews, kUsers, kOwnersTables };

void BM_ListKeys(benchmark::State& state) {
  ListDatabase::instance();
  const auto which = static_cast<Screen>(state.range(0));
  // The owner's tables panel opens with Right on SCOTT, first on the list.
  std::vector<int> moves;
  if (which == kOwnersTables) moves.push_back(screen::kRight);
  std::vector<std::pair<int, const char*>> cycle;
  auto add = [&](int key, const char* kind, int times) {
    for (int i = 0; i < times; ++i) cycle.emplace_back(key, kind);
  };
  add(screen::kDown, "down", 100);
  add(screen::kPgDn, "pgdn", 20);
  add(screen::kPgUp, "pgup", 20);
  add(screen::kUp, "up", 100);

  std::map<std::string, KeyTimes> times;
  std::size_t next_move = 0;
  std::size_t at = 0;
  const char* measured = nullptr;
  const Clock::time_point start = Clock::now();
  double open_seconds = 0;
  long keys = 0;
  kepla::bench::PacedReads before;
  kepla::bench::use_paced_backend([&](Seconds since) -> int {
    if (open_seconds == 0) open_seconds = Seconds(Clock::now() - start).count();
    if (measured) times[measured].add(since.count());
    measured = nullptr;
    if (next_move < moves.size()) return moves[next_move++];
    if (at == 0) {
      if (keys == 0) before = kepla::bench::paced_reads();
      if (!state.KeepRunning()) throw RunDone{};
    }
    const auto& [key, kind] = cycle[at];
    at = (at + 1) % cycle.size();
    measured = kind;
    ++keys;
    return key;
  });
  try {
    switch (which) {
      case kTables: kepla::tables::O_DBU21(); break;
      case kViews: kepla::views::O_DBU22(); break;
      case kUsers:
      case kOwnersTables: kepla::users::O_DBU11(); break;
    }
  } catch (const RunDone&) {
  }
  const kepla::bench::PacedReads after = kepla::bench::paced_reads();
  kepla::bench::add_key_time_counters(state, times);
  state.counters["open_ms"] = open_seconds * 1e3;
  state.counters["polls_us"] = (after.poll_seconds - before.poll_seconds) * 1e6;
  // Each key sent is followed by one wait (the last one ends the run).
  state.counters["waits_per_key"] = static_cast<double>(after.waits - before.waits) / static_cast<double>(keys);
}
BENCHMARK(BM_ListKeys)
    ->ArgName("tables_views_users_panel")
    ->Arg(kTables)
    ->Arg(kViews)
    ->Arg(kUsers)
    ->Arg(kOwnersTables)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
