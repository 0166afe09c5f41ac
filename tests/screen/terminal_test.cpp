// The terminal backend in a real terminal: the probe program runs in a
// detached tmux session of 80x25 with TERM tmux-256color; keys go in with
// send-keys and the screen comes back with capture-pane.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  }

  // Start the probe in a session of the given size (or, with a script,
  // that shell script, which finds the probe in $PROBE).
  void start(int columns, int rows, const std::string& script = {}) {
    session_ = "kepla_probe_" + std::to_string(::getpid());
    tmux_ = "tmux -L " + session_ + " ";
    std::string program = std::string(TERMINAL_PROBE_PATH);
    if (!script.empty()) {
      script_ = std::filesystem::temp_directory_path() / (session_ + ".sh");
      std::ofstream(script_) << script;
      program = "/bin/sh " + script_.string();
    }
    std::string command =
        tmux_ + "-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
        std::to_string(rows) + " -s " + session_ +
        " -e TERM=tmux-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e PROBE=" + TERMINAL_PROBE_PATH +
        " '" + program + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // The process id of the probe that the script started, or 0.
  std::string probe_pid() {
    std::string pane = run(tmux_ + "display-message -p -t " + session_ + " '#{pane_pid}'");
    while (!pane.empty() && (pane.back() == '\n' || pane.back() == ' ')) pane.pop_back();
    // The kernel lists a process's children itself (procps, and so ps, is
    // not on a bare Debian).
    std::ifstream children("/proc/" + pane + "/task/" + pane + "/children");
    std::string child;
    if (!(children >> child)) return "0";
    return child;
  }

  void TearDown() override {
    if (!tmux_.empty()) std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str());
    if (!script_.empty()) std::filesystem::remove(script_);
  }

  std::string capture(bool escapes = false) {
    return run(tmux_ + "capture-pane -p " + (escapes ? "-e " : "") + "-t " + session_);
  }

  bool wait_for(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void send(const std::string& keys) { std::system((tmux_ + "send-keys -t " + session_ + " " + keys).c_str()); }

  std::string session_;
  std::string tmux_;
  std::filesystem::path script_;
};

// After the probe: how it ended and whether the terminal is back in its
// ordinary (cooked, echoing) modes.
constexpr const char* kReport =
    "echo \"STATUS $?\"\n"
    "if stty -a | grep -q -e ' -icanon' -e ' -echo '; then echo MODES RAW; else echo MODES COOKED; "
    "fi\n"
    "sleep 60\n";

TEST_F(TerminalTest, GlyphsColoursAndKeysComeThrough) {
  start(80, 25);
  ASSERT_TRUE(wait_for("READY"));
  std::string screen = capture();
  EXPECT_NE(screen.find("┌──────────────────┐"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╔═══"), std::string::npos) << screen;
  EXPECT_NE(screen.find("↑ ↓ → √"), std::string::npos) << screen;
  EXPECT_NE(screen.find("│"), std::string::npos);
  // Each wide character takes its two columns and the box's right border
  // stays in its place; half a character overwritten leaves a blank.
  EXPECT_NE(screen.find("║\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80x" + std::string(12, ' ') + "║"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("║y \xE6\x96\x87" + std::string(15, ' ') + "║"), std::string::npos)
      << screen;
  std::string coloured = capture(true);
  // W+/R: bright white on red; the pair comes through as colour escapes
  // around the text.
  std::size_t at = coloured.find("RED PAIR");
  ASSERT_NE(at, std::string::npos);
  std::string before = coloured.substr(at > 40 ? at - 40 : 0, std::min<std::size_t>(at, 40));
  EXPECT_NE(before.find("41"), std::string::npos) << before;  // red background

  send("F3 F4 IC DC Up Down Left Right NPage PPage Home End S-F10 C-Left C-Right Enter Escape");
  ASSERT_TRUE(wait_for("DONE")) << capture();
  screen = capture();
  EXPECT_NE(screen.find("-2 -3 22 7 5 24 19 4 3 18 1 6 -19 26 2 13 27"), std::string::npos) << screen;
  send("q");
}

TEST_F(TerminalTest, FatalSignalRestoresTheTerminal) {
  start(80, 25, std::string("\"$PROBE\"\n") + kReport);
  ASSERT_TRUE(wait_for("READY")) << capture();
  const std::string pid = probe_pid();
  ASSERT_NE(pid, "0");
  std::system(("kill -TERM " + pid).c_str());
  ASSERT_TRUE(wait_for("MODES")) << capture();
  const std::string screen = capture();
  EXPECT_NE(screen.find("STATUS 143"), std::string::npos) << screen;  // died of SIGTERM
  EXPECT_NE(screen.find("MODES COOKED"), std::string::npos) << screen;
  // The full-screen mode is left: the probe's drawing is gone.
  EXPECT_EQ(screen.find("READY"), std::string::npos) << screen;
}

TEST_F(TerminalTest, InheritedIgnoredHangupStaysIgnored) {
  // As nohup leaves it: SIGHUP ignored.
  start(80, 25, std::string("trap '' HUP\n\"$PROBE\"\n") + kReport);
  ASSERT_TRUE(wait_for("READY")) << capture();
  const std::string pid = probe_pid();
  ASSERT_NE(pid, "0");
  std::system(("kill -HUP " + pid).c_str());
  send("Escape");
  ASSERT_TRUE(wait_for("DONE")) << capture();
  send("q");
  ASSERT_TRUE(wait_for("MODES")) << capture();
  EXPECT_NE(capture().find("STATUS 0"), std::string::npos) << capture();
}

TEST_F(TerminalTest, SmallTerminalShowsAMessageUntilResized) {
  start(60, 20);
  ASSERT_TRUE(wait_for("needs a terminal of at least 80 columns and 25 rows")) << capture();
  EXPECT_EQ(capture().find("READY"), std::string::npos);
  std::system((tmux_ + "resize-window -t " + session_ + " -x 80 -y 25").c_str());
  ASSERT_TRUE(wait_for("READY")) << capture();
  EXPECT_NE(capture().find("↑ ↓ → √"), std::string::npos);
  send("Escape");
  ASSERT_TRUE(wait_for("DONE"));
  send("q");
}

}  // namespace
