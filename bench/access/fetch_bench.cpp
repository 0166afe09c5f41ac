// An array fetch of 100,000 rows through the access layer (O_CRCURS,
// O_FTCURS into two arrays, O_CLCURS) against the same query driven through
// the client library alone (open, parse, define, execute, ora_fetch_n,
// close), on one database in one run. The difference is what the layer
// adds: its pool, its checks and the copies into the application's arrays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "access/oracle.h"
#include "access/state.h"
#include "value/value.h"

namespace {

using namespace kepla;
using value::Array;
using value::Value;

// Filled in whole batches: 100,000 / 10,000 gives ten array inserts. Keep this a multiple of
// kBatch, or the last batch runs past it; 25,000 would store 30,000 rows.
constexpr int kRows = 100000;
constexpr int kBatch = 10000;
// Both widths repeat the CHAR(30) and CHAR(8) of the CREATE TABLE in prepare() and also serve as
// the bytes per row in the raw buffers, so they change together.
constexpr int kNameWidth = 30;
constexpr int kCodeWidth = 8;
// An array and not a pointer, because the raw benchmark takes the text's length from sizeof.
const char kQuery[] = "SELECT NAME, CODE FROM BIG";

// The process id keeps runs at the same time apart, and gives the same path at each call, so the
// cleanup at exit finds what prepare() made.
std::filesystem::path database_directory() {
  return std::filesystem::temp_directory_path() /
         ("kepla_access_bench_" + std::to_string(::getpid()));
}

// One logon on a new database holding BIG with kRows rows; made once.
void prepare() {
  // Both benchmarks call prepare(), and the library may enter each of them several times while it
  // settles the iteration count.
  static bool ready = false;
  if (ready) return;
  ready = true;
  std::filesystem::create_directories(database_directory());
  ::setenv("KEPLA_DATABASE", (database_directory() / "bench.db").c_str(), 1);
  access::O_LOGON("SCOTT", "TIGER");
  access::O_INSTRU("CREATE TABLE BIG (NAME CHAR(30), CODE CHAR(8))");
  access::O_CRCURS("KEPLA_INSERT", "INSERT INTO BIG VALUES (:1, :2)");
  Array names = value::make_array(kBatch, Value(std::string(kNameWidth, ' ')));
  Array codes = value::make_array(kBatch, Value(std::string(kCodeWidth, ' ')));
  access::O_CUBNDN("KEPLA_INSERT", names, codes,
                   value::make_array({Value("C"), Value("C")}));
  for (int start = 0; start < kRows; start += kBatch) {
    for (int i = 0; i < kBatch; ++i) {
      std::string name = "NAME " + std::to_string(start + i);
      // Pads to the full column width: "NAME 42" is 7 characters and gets 23 blanks.
      name.resize(kNameWidth, ' ');
      std::string code = std::to_string(start + i);
      code.resize(kCodeWidth, ' ');
      (*names)[static_cast<std::size_t>(i)] = Value(name);
      (*codes)[static_cast<std::size_t>(i)] = Value(code);
    }
    access::O_CUEXEC("KEPLA_INSERT", names, codes);
  }
  access::O_CLCURS("KEPLA_INSERT");
  access::O_COMMIT();
  if (access::O_ERRNO().number() != 0) std::abort();
}

void BM_AccessLayerArrayFetch(benchmark::State& state) {
  prepare();
  // Allocated before the loop, so the timing covers filling the arrays but not making them.
  Array names = value::make_array(kRows, Value(std::string(kNameWidth, ' ')));
  Array codes = value::make_array(kRows, Value(std::string(kCodeWidth, ' ')));
  for (auto _ : state) {
    access::O_CRCURS("KEPLA", kQuery, kRows);
    access::O_FTCURS("KEPLA", names, codes);
    // SkipWithError does not leave the current pass, so the cursor below is still closed.
    if (access::O_READTOT("KEPLA").number() != kRows) state.SkipWithError("rows missing");
    access::O_CLCURS("KEPLA");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AccessLayerArrayFetch)->Unit(benchmark::kMillisecond);

void BM_ClientLibraryFetchN(benchmark::State& state) {
  prepare();
  // The logon made by prepare(), so this must follow that call.
  std::uint8_t* logon_area = access::state().current_logon->logon_area;
  // One flat block, row i starting at byte i * 30; the cast comes first so that the product is
  // computed in size_t.
  std::vector<std::uint8_t> names(static_cast<std::size_t>(kRows) * kNameWidth);
  std::vector<std::uint8_t> codes(static_cast<std::size_t>(kRows) * kCodeWidth);
  std::uint8_t area[oracle::kCursorAreaSize] = {};
  for (auto _ : state) {
    oracle::ora_open_cursor(area, logon_area, -1, -1, 1, -1, -1);
    // Less one for the terminating zero: 27 bytes, 26 characters.
    oracle::ora_parse(area, kQuery, static_cast<int>(sizeof kQuery - 1));
    oracle::ora_define(area, 1, names.data(), kNameWidth, oracle::kTypeCharacter, 2, nullptr,
                       nullptr, nullptr);
    oracle::ora_define(area, 2, codes.data(), kCodeWidth, oracle::kTypeCharacter, 2, nullptr,
                       nullptr, nullptr);
    oracle::ora_execute(area);
    // One call asks for all the rows, so both buffers must have room for kRows slots.
    oracle::ora_fetch_n(area, kRows);
    if (oracle::area_rows_processed(area) != kRows) state.SkipWithError("rows missing");
    oracle::ora_cancel(area);
    oracle::ora_close_cursor(area);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ClientLibraryFetchN)->Unit(benchmark::kMillisecond);

// The database goes when the program ends.
struct RemoveDatabase {
  ~RemoveDatabase() {
    std::error_code ignored;
    // The error_code overload reports failure without a filesystem exception, which would end the
    // program if it left a destructor.
    std::filesystem::remove_all(database_directory(), ignored);
  }
} remove_database;

}  // namespace
