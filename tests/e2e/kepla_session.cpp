/*
 * Drives the program through tmux commands run by the shell. The constructor builds the command
 * prefix for a private server and starts the program there; keys, text, screen and the destructor
 * all reuse that prefix. Input calls return nothing, so a key that was not delivered shows only
 * when a later wait runs out. The private wait polls screen, and the public waits, log_on and
 * leave_and_exit are built on it.
 */
#include "kepla_session.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace kepla::e2e {

namespace fs = std::filesystem;

namespace {

// Atomic, so that names stay distinct even when asked for from several threads.
std::atomic<int> g_counter{0};

// The process id keeps parallel test processes apart and the counter keeps names apart within one,
// as in kepla_e2e_4711_0 and kepla_e2e_4711_1.
std::string unique_name(const char* prefix) {
  return std::string(prefix) + std::to_string(::getpid()) + "_" + std::to_string(g_counter++);
}

// The text a shell command prints on standard output.
std::string output_of(const std::string& command) {
  // Stays empty when the command cannot be started; screen then has no rows, and a wait for a text
  // goes on polling until its limit.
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
  // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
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

}  // namespace

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

KeplaSession::KeplaSession(const fs::path& database, const std::vector<std::string>& arguments,
                           const fs::path& state_home) {
  // -L gives the session a server of its own, so kill-server in the destructor cannot touch other
  // tmux sessions; -f /dev/null keeps user settings out.
  tmux_ = "tmux -L " + unique_name("kepla_e2e_") + " -f /dev/null ";
  std::string command_line = quoted(KEPLA_PROGRAM);
  for (const std::string& argument : arguments) command_line += " " + quoted(argument);
  // This line is read by a second shell inside tmux, so its parts are quoted here and the whole is
  // quoted again below. That also leaves $? for the inner shell, where it is the program's exit
  // code. The sleep keeps the pane open for reading after the program has ended.
  const std::string program = "env TERM=tmux-256color LANG=C.UTF-8 KEPLA_DATABASE=" +
                              quoted(database.string()) + " XDG_STATE_HOME=" +
                              quoted((state_home.empty() ? own_state_.path() : state_home).string()) + " " +
                              command_line +
                              "; echo KEPLA_ENDED $?; sleep 600";
  // Success means that tmux created the session; whether the program itself came up shows only on
  // the screen.
  started_ = std::system((tmux_ + "new-session -d -x 80 -y 25 -e TERM=tmux-256color " +
                          "-e LANG=C.UTF-8 " + quoted(program))
                             .c_str()) == 0;
}

// Runs before the members are destroyed, so the server is told to stop before the session's state
// directory is removed.
KeplaSession::~KeplaSession() { std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str()); }

void KeplaSession::keys(std::initializer_list<std::string> names) const {
  // All names go into one send-keys command, which keeps their order and costs a single shell
  // call.
  std::string command = tmux_ + "send-keys";
  for (const std::string& k : names) command += " " + quoted(k);
  std::system(command.c_str());
}

void KeplaSession::text(const std::string& literal) const {
  // tmux reads an argument that ends in ";" as the end of its command
  // unless the ";" is escaped.
  const bool ends_in_semicolon = !literal.empty() && literal.back() == ';';
  const std::string argument =
      ends_in_semicolon ? literal.substr(0, literal.size() - 1) + "\\;" : literal;
  // With -l tmux types the argument as it is, so the text Enter would arrive as five letters and
  // not as the key.
  std::system((tmux_ + "send-keys -l " + quoted(argument)).c_str());
}

std::vector<std::string> KeplaSession::screen() const {
  std::istringstream in(output_of(tmux_ + "capture-pane -p"));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// Shared by both public waits: present says whether the text should be there or be gone. A
// negative r searches every row, otherwise row r alone counts. Returns as soon as the state fits
// and false after the time limit.
bool KeplaSession::wait(const std::string& text, int r, bool present) const {
  // The steady clock keeps the limit right even if the system time is changed during a test.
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

bool KeplaSession::wait_for(const std::string& text, int r) const { return wait(text, r, true); }
bool KeplaSession::wait_gone(const std::string& text, int r) const { return wait(text, r, false); }

// True means the password was sent, not that the logon was accepted; the caller waits for the
// screen it expects next.
bool KeplaSession::log_on(const std::string& user, const std::string& password) const {
  if (!wait_for("┤LOGIN├", 10)) return false;
  text(user);
  keys({"Enter"});
  if (!wait_for("*****************************", 13)) return false;
  text(password);
  keys({"Enter"});
  return true;
}

bool KeplaSession::leave_and_exit(const std::string& title) const {
  keys({"Escape"});
  // Waits for the old title to go before looking for the main screen, so the second Escape is not
  // sent while the work screen still shows.
  if (!wait_gone(title) || !wait_for("Database Management System", 10)) return false;
  keys({"Escape"});
  if (!wait_for(" Hit Enter to Exit  ", 16)) return false;
  keys({"Enter"});
  return wait_for("KEPLA_ENDED 0", 0);
}

// Captures the screen anew, so a failure message shows it as it is after the wait ended.
std::string KeplaSession::dump() const {
  std::string all;
  for (const auto& line : screen()) all += line + "\n";
  return all;
}

TestDirectory::TestDirectory() : path_(fs::temp_directory_path() / unique_name("kepla_e2e_")) {
  // Process ids are reused, so a directory of the same name may remain from an earlier run;
  // clearing it first gives the test an empty one.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TestDirectory::~TestDirectory() {
  // With an error code remove_all reports a failure there instead of throwing, which a destructor
  // must not do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace kepla::e2e
