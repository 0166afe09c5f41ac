// The tables screen end to end: the real kepla binary in a detached tmux
// session of 80x25 (TERM=tmux-256color, a database file of the test's own),
// driven with send-keys and read with capture-pane, polled with a bound,
// the session killed whatever the outcome. SCOTT logs on, opens Files and
// Tables, reads EMP's structure, creates a table of three fields and drops
// it again.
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
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class TmuxSession {
 public:
  explicit TmuxSession(const fs::path& database)
      : name_("kepla_tables_e2e_" + std::to_string(::getpid())) {
    // The binary in KEPLA_BINARY_DIR, or the one this test was built with.
    const char* binary_dir = std::getenv("KEPLA_BINARY_DIR");
    const fs::path binary = binary_dir ? fs::path(binary_dir) / "kepla" : fs::path(KEPLA_PROGRAM);
    const std::string program =
        "env TERM=tmux-256color LANG=C.UTF-8 KEPLA_DATABASE=" + quoted(database.string()) + " " +
        quoted(binary.string()) + "; echo KEPLA_ENDED $?; sleep 600";
    std::system(("tmux kill-session -t " + name_ + " 2>/dev/null").c_str());
    started_ = std::system(("env TERM=tmux-256color LANG=C.UTF-8 tmux new-session -d -s " + name_ +
                            " -x 80 -y 25 " + quoted(program))
                               .c_str()) == 0;
  }
  ~TmuxSession() { std::system(("tmux kill-session -t " + name_ + " 2>/dev/null").c_str()); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // tmux key names ("Enter", "Escape", "IC", "DC") and literal texts.
  void keys(std::initializer_list<std::string> names) const {
    std::string command = "tmux send-keys -t " + name_;
    for (const std::string& k : names) command += " " + quoted(k);
    std::system(command.c_str());
  }
  void text(const std::string& literal) const {
    std::system(("tmux send-keys -l -t " + name_ + " " + quoted(literal)).c_str());
  }

  std::vector<std::string> screen() const {
    std::istringstream in(output_of("tmux capture-pane -p -t " + name_));
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }

  // Polls until the text shows (in row r, or anywhere for -1), or, with
  // present false, until it is gone; at most 20 seconds.
  bool wait_for(const std::string& text, int r = -1, bool present = true) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto rows = screen();
      bool found = false;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if ((r < 0 || static_cast<int>(i) == r) && rows[i].find(text) != std::string::npos) {
          found = true;
        }
      }
      if (found == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool wait_gone(const std::string& text, int r = -1) const { return wait_for(text, r, false); }

  std::string dump() const {
    std::string all;
    for (const auto& line : screen()) all += line + "\n";
    return all;
  }

 private:
  std::string name_;
  bool started_ = false;
};

class TablesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux is not installed";
    directory_ = fs::temp_directory_path() / ("kepla_tables_e2e_" + std::to_string(::getpid()));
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

TEST_F(TablesEndToEnd, ScottListsReadsCreatesAndDropsTables) {
  TmuxSession kepla(database());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.wait_for("┤LOGIN├", 10)) << kepla.dump();
  kepla.text("scott");
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("*****************************", 13)) << kepla.dump();
  kepla.text("tiger");
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("Files", 0)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();

  // Files, then Tables.
  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for("    Tables   ", 2)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Tables├", 2)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("│EMP ")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│DEPT ")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("Del - Drop Table", 19)) << kepla.dump();

  // EMP's structure.
  kepla.text("E");
  ASSERT_TRUE(kepla.wait_for("Indexes Exist", 7)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Description├", 7)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for(">EMPNO", 10)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("HIREDATE", 14)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤Description├")) << kepla.dump();

  // A table of three fields.
  kepla.keys({"IC"});
  ASSERT_TRUE(kepla.wait_for("┤Add Table├", 4)) << kepla.dump();
  kepla.text("e2e_t");
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("Table: E2E_T", 5)) << kepla.dump();
  kepla.text("ID");
  kepla.keys({"Enter"});
  kepla.text("N4");
  kepla.keys({"Enter", "Enter"});
  kepla.text("N");
  kepla.text("Name");
  kepla.keys({"Enter"});
  kepla.text("C20");
  kepla.keys({"Enter", "Enter"});
  kepla.text("BORN");
  kepla.keys({"Enter"});
  kepla.text("D");
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("BORN", 11)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("┤Space├", 6)) << kepla.dump();
  kepla.keys({"Down", "Enter"});
  ASSERT_TRUE(kepla.wait_for("Hit Enter to Create", 16)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("Space: USERS", 19)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("│E2E_T ")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_gone("┤Add Table├")) << kepla.dump();

  // Its structure, as typed.
  kepla.text("E");
  ASSERT_TRUE(kepla.wait_for("No Indexes on Table", 7)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for(">ID", 10)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("NAME", 11)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("BORN", 12)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤Description├")) << kepla.dump();

  // And dropped again.
  kepla.keys({"DC"});
  ASSERT_TRUE(kepla.wait_for("Hit Enter to Delete", 16)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("Table Deleted", 24)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("Table Deleted", 24)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_gone("E2E_T")) << kepla.dump();

  // Back to the main menu and out.
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤Tables├")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("Database Management System", 10)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for(" Hit Enter to Exit  ", 16)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("KEPLA_ENDED 0", 0)) << kepla.dump();
}

}  // namespace
