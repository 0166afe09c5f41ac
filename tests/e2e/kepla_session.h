// The real kepla binary in a real terminal, for end-to-end tests: a
// detached tmux session of 80x25 on a tmux server of its own (no user
// configuration), with TERM=tmux-256color, a UTF-8 locale and the given
// database file. Keys go in with send-keys; the screen comes back with
// capture-pane, polled with a bound until the expected text shows, never
// after fixed sleeps. The server is killed whatever the outcome.
//
// When the program ends, the session prints "KEPLA_ENDED <exit code>" on the
// screen and stays open, so a test can read how it ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace kepla::e2e {

// True when tmux is installed; tests skip otherwise.
bool tmux_available();

// A fresh temporary directory for one test, removed afterwards.
class TestDirectory {
 public:
  TestDirectory();
  ~TestDirectory();
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;
  std::filesystem::path database() const { return path_ / "kepla.db"; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class KeplaSession {
 public:
  // Starts the binary built with the tests on the database file (named by
  // KEPLA_DATABASE), with the command-line arguments and XDG_STATE_HOME at
  // state_home (a temporary directory of the session's own when empty).
  explicit KeplaSession(const std::filesystem::path& database, const std::vector<std::string>& arguments = {},
                        const std::filesystem::path& state_home = {});
  ~KeplaSession();
  KeplaSession(const KeplaSession&) = delete;
  KeplaSession& operator=(const KeplaSession&) = delete;

  bool started() const { return started_; }

  // tmux key names ("Enter", "Escape", "Right", "IC", "DC", "F3") in order.
  void keys(std::initializer_list<std::string> names) const;
  // A literal text, typed character by character.
  void text(const std::string& literal) const;

  // The screen's rows as shown (trailing blanks removed by tmux).
  std::vector<std::string> screen() const;

  // Polls until the text shows in row r (any row for -1), at most 20 s.
  bool wait_for(const std::string& text, int r = -1) const;
  // Polls until the text no longer shows there, at most 20 s.
  bool wait_gone(const std::string& text, int r = -1) const;

  // Types the user id and the password into the logon box and sends them.
  // Returns false when the box or the password entry did not show.
  bool log_on(const std::string& user, const std::string& password) const;

  // From the work screen whose window title is title ("┤Tables├") back to
  // the main screen and out: Esc, the main screen, Esc, the exit box, Enter,
  // the program ended with 0. Returns false at the first step that did not
  // show.
  bool leave_and_exit(const std::string& title) const;

  // The whole screen as one text, for failure messages.
  std::string dump() const;

 private:
  bool wait(const std::string& text, int r, bool present) const;

  TestDirectory own_state_;
  std::string tmux_;  // the tmux command on this session's own server
  bool started_ = false;
};

// The fixture of every end-to-end test: skips without tmux, and gives the
// test a database file of its own.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  std::filesystem::path database() const { return directory_.database(); }

 private:
  TestDirectory directory_;
};

}  // namespace kepla::e2e
