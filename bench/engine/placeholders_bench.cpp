// Cost of a statement with many placeholders, as a pasted "IN (:1, ...,
// :n)" list makes: prepared, every placeholder bound and run on the
// embedded engine through the driver interface, for n from 1,000 to
// 30,000 (SQLite's limit is 32,766). The complexity Google Benchmark fits
// is the figure to watch: it must stay linear (oN), never quadratic.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/driver.h"

namespace {

using namespace kepla::engine;

class PlaceholdersDatabase {
 public:
  static PlaceholdersDatabase& instance() {
    static PlaceholdersDatabase database;
    return database;
  }
  Connection& connection() { return *connection_; }

 private:
  PlaceholdersDatabase() {
    std::string pattern = std::filesystem::temp_directory_path() / "kepla-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    setenv("KEPLA_DATABASE", (dir_ / "placeholders.db").c_str(), 1);
    setenv("KEPLA_DEMO", "0", 1);
    setenv("KEPLA_SYSTEM_PASSWORD", "MANAGER", 1);
    if (Error e = connect("SYSTEM", "MANAGER", connection_)) throw std::runtime_error(e.text);
  }
  ~PlaceholdersDatabase() {
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path dir_;
  std::unique_ptr<Connection> connection_;
};

void BM_ManyPlaceholders(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string sql = "SELECT COUNT(*) FROM DUAL WHERE 1 IN (";
  for (int k = 1; k <= count; ++k) sql += (k > 1 ? ", :" : ":") + std::to_string(k);
  sql += ")";
  Connection& c = PlaceholdersDatabase::instance().connection();
  for (auto _ : state) {
    std::unique_ptr<Statement> st;
    if (Error e = c.prepare(sql, st)) throw std::runtime_error(e.text);
    for (int k = 1; k <= count; ++k)
      if (Error e = st->bind(k, std::int64_t{k})) throw std::runtime_error(e.text);
    if (Error e = st->execute()) throw std::runtime_error(e.text);
    Row row;
    bool end = false;
    if (Error e = st->fetch(row, end)) throw std::runtime_error(e.text);
    benchmark::DoNotOptimize(row);
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_ManyPlaceholders)->RangeMultiplier(2)->Range(1000, 30000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
