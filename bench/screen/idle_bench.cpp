// Idle CPU at a waiting prompt: the idle program runs in a detached tmux
// session of 80x25; after it settles, the CPU time it uses over a few
// seconds of wall time is read from /proc and reported as cpu_percent.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 1024> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// User plus system CPU seconds of a process, or a negative number.
double cpu_seconds(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void IdlePromptCpu(benchmark::State& state) {
  const std::string tmux = "tmux -L kepla_idle_" + std::to_string(::getpid()) + " ";
  for (auto _ : state) {
    std::string start = tmux + "-f /dev/null new-session -d -x 80 -y 25 -s idle -e TERM=tmux-256color " +
                        "-e LC_ALL=C.UTF-8 '" + IDLE_PROMPT_PATH + "'";
    if (std::system(start.c_str()) != 0) {
      state.SkipWithError("tmux could not start the idle program");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long pid = std::atol(run(tmux + "display-message -p -t idle '#{pane_pid}'").c_str());
    double before = cpu_seconds(pid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
    double after = cpu_seconds(pid);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::system((tmux + "send-keys -t idle q").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
    if (before < 0 || after < 0) {
      state.SkipWithError("the idle program could not be measured");
      return;
    }
    state.counters["cpu_percent"] = 100.0 * (after - before) / wall;
  }
}

BENCHMARK(IdlePromptCpu)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
