// The terminal backend in a real terminal: the probe program runs in a
// detached tmux session of 80x25 with TERM tmux-256color; keys go in with
// send-keys and the screen comes back with capture-pane.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

  // Start the probe in a session of the given size.
  void start(int columns, int rows) {
    session_ = "kepla_probe_" + std::to_string(::getpid());
    tmux_ = "tmux -L " + session_ + " ";
    std::string command = tmux_ + "-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
                          std::to_string(rows) + " -s " + session_ +
                          " -e TERM=tmux-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 '" +
                          std::string(TERMINAL_PROBE_PATH) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  void TearDown() override {
    if (!tmux_.empty()) std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str());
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
};

TEST_F(TerminalTest, GlyphsColoursAndKeysComeThrough) {
  start(80, 25);
  ASSERT_TRUE(wait_for("READY"));
  std::string screen = capture();
  EXPECT_NE(screen.find("┌──────────────────┐"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╔═══"), std::string::npos) << screen;
  EXPECT_NE(screen.find("↑ ↓ → √"), std::string::npos) << screen;
  EXPECT_NE(screen.find("│"), std::string::npos);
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
