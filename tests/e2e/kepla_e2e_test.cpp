// The real kepla binary in a real terminal: a detached tmux session of 80x25
// with TERM=tmux-256color and a database file of the test's own. Keys go in
// with send-keys; the screen comes back with capture-pane, polled until the
// expected text shows (bounded), never after fixed sleeps. The session is
// killed whatever the outcome.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The text a shell command prints on standard output.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

// The text between single quotes for the shell.
std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

class KeplaSession {
 public:
  explicit KeplaSession(const fs::path& database) {
    name_ = "kepla_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++);
    const char* binary_dir = std::getenv("KEPLA_BINARY_DIR");
    const fs::path binary = binary_dir ? fs::path(binary_dir) / "kepla" : fs::path(KEPLA_PROGRAM);
    const std::string program = "env TERM=tmux-256color LANG=C.UTF-8 KEPLA_DATABASE=" +
                                quoted(database.string()) + " " + quoted(binary.string()) +
                                "; echo KEPLA_ENDED $?; sleep 600";
    std::system(("tmux kill-session -t " + name_ + " 2>/dev/null").c_str());
    started_ = std::system(("env TERM=tmux-256color LANG=C.UTF-8 tmux new-session -d -s " + name_ +
                            " -x 80 -y 25 " + quoted(program))
                               .c_str()) == 0;
  }
  ~KeplaSession() { std::system(("tmux kill-session -t " + name_ + " 2>/dev/null").c_str()); }
  KeplaSession(const KeplaSession&) = delete;
  KeplaSession& operator=(const KeplaSession&) = delete;

  bool started() const { return started_; }

  // Sends tmux key names ("Enter", "Escape", "Right") or literal texts.
  void keys(std::initializer_list<std::string> names) {
    std::string command = "tmux send-keys -t " + name_;
    for (const std::string& k : names) command += " " + quoted(k);
    std::system(command.c_str());
  }
  void text(const std::string& literal) {
    std::system(("tmux send-keys -l -t " + name_ + " " + quoted(literal)).c_str());
  }

  std::vector<std::string> screen() const {
    std::istringstream in(output_of("tmux capture-pane -p -t " + name_));
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }
  std::string row(std::size_t r) const {
    const auto rows = screen();
    return r < rows.size() ? rows[r] : std::string();
  }

  // Polls the screen until the text shows in some row (or in row r),
  // for at most 20 seconds. Returns whether it showed.
  bool wait_for(const std::string& text, int r = -1) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto rows = screen();
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if ((r < 0 || static_cast<int>(i) == r) && rows[i].find(text) != std::string::npos) {
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string dump() const {
    std::string all;
    for (const auto& line : screen()) all += line + "\n";
    return all;
  }

 private:
  static inline int counter_ = 0;
  std::string name_;
  bool started_ = false;
};

class KeplaEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = fs::temp_directory_path() /
                 ("kepla_e2e_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  fs::path database() const { return directory_ / "kepla.db"; }

 private:
  fs::path directory_;
};

TEST_F(KeplaEndToEnd, LogOnWalkTheMenusAndExit) {
  KeplaSession kepla(database());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.wait_for("┤LOGIN├", 10)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("Main│Status:", 24)) << kepla.dump();
  kepla.text("system");
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("User id :SYSTEM", 12)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("*****************************", 13)) << kepla.dump();
  kepla.text("manager");
  ASSERT_TRUE(kepla.wait_for("Password:       **********************", 13)) << kepla.dump();
  kepla.keys({"Enter"});

  ASSERT_TRUE(kepla.wait_for("     Users           Files          Catalog", 0)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("Database Management System", 10));

  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for("    Tables   ", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("  Definitions", 5));
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("║Database Management System ║", 10)) << kepla.dump();

  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for(" User Details ", 2)) << kepla.dump();
  kepla.keys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(kepla.wait_for("┤View Table├", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("View Name:VIEWNAME", 10)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("     Views    ", 6)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("║Database Management System ║", 10)) << kepla.dump();

  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for(" Hit Enter to Exit  ", 16)) << kepla.dump();
  kepla.keys({"x"});
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("KEPLA_ENDED 0", 0)) << kepla.dump();
  const auto rows = kepla.screen();
  for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << "row " << r;
}

TEST_F(KeplaEndToEnd, ThreeWrongPasswordsEndTheProgram) {
  KeplaSession kepla(database());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.wait_for("┤LOGIN├", 10)) << kepla.dump();
  kepla.text("scott");
  for (int attempt = 1; attempt <= 3; ++attempt) {
    kepla.keys({"Enter"});
    ASSERT_TRUE(kepla.wait_for("*****************************", 13)) << kepla.dump();
    kepla.text("wrong");
    kepla.keys({"Enter"});
    ASSERT_TRUE(kepla.wait_for("invalid username/password", 24)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for(" .... Hit Esc", 24));
    kepla.keys({"Escape"});
    if (attempt < 3) {
      ASSERT_TRUE(kepla.wait_for("Main│Status:", 24)) << kepla.dump();
    }
  }
  ASSERT_TRUE(kepla.wait_for("Invalid Logon Attempt", 24)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for(" .... Hit Esc", 24));
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("KEPLA_ENDED 1")) << kepla.dump();
}

}  // namespace
