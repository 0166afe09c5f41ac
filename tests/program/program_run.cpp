/*
 * Starts the kepla binary in a child process, collects what it writes and returns it with the exit
 * code. run_kepla makes the pipes, and a pseudo-terminal if one is asked for, before it forks; the
 * child connects them to its standard streams and executes the program. The parent closes its
 * copies of the child's ends, then polls its own ends until all have ended or the time is up. It
 * reaps the child last.
 */
#include "program/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>

namespace kepla::program {

namespace {

constexpr auto kTimeout = std::chrono::seconds(20);

// execve wants arrays ended by a null pointer. The pointers lead into the strings of texts, so
// that vector must stay alive and unchanged until the child has called execve.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// Reads what is there into text; false at the end of the stream (a
// pseudo-terminal's master reports EIO once the program has closed it).
bool drain(int fd, std::string& text) {
  std::array<char, 4096> buffer{};
  const ssize_t n = ::read(fd, buffer.data(), buffer.size());
  if (n > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(n));
    return true;
  }
  // A read interrupted by a signal, or with nothing to read yet, is no end of the stream, so the
  // caller keeps the descriptor.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// The child's side: its standard streams, then the program. Only
// async-signal-safe calls between fork and exec.
[[noreturn]] void start_child(int terminal, int output_pipe, int error_pipe, const RunSetup& setup,
                              char* const* argv, char* const* envp) {
  // TIOCSCTTY works only for a session leader without a controlling terminal, so setsid comes
  // first.
  if (terminal >= 0) {
    ::setsid();
    ::ioctl(terminal, TIOCSCTTY, 0);
  }
  const int null_input = ::open("/dev/null", O_RDONLY);
  const int output_file =
      setup.output_path.empty() ? -1 : ::open(setup.output_path.c_str(), O_WRONLY);
  ::dup2(setup.input_terminal ? terminal : null_input, STDIN_FILENO);
  ::dup2(setup.output_terminal ? terminal
         : output_file >= 0    ? output_file
                               : output_pipe,
         STDOUT_FILENO);
  ::dup2(error_pipe, STDERR_FILENO);
  ::closefrom(3);
  ::execve(KEPLA_PROGRAM, argv, envp);
  ::_exit(127);
}

}  // namespace

std::vector<std::string> kepla_environment(const std::filesystem::path& directory,
                                           const char* term) {
  std::vector<std::string> environment = {"HOME=" + directory.string(),
                                          "KEPLA_DATABASE=" + (directory / "kepla.db").string(),
                                          "LANG=C.UTF-8"};
  if (term != nullptr) environment.push_back(std::string("TERM=") + term);
  return environment;
}

RunResult run_kepla(const RunSetup& setup) {
  RunResult result;
  std::vector<std::string> arguments = {KEPLA_PROGRAM};
  arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
  std::vector<std::string> environment = setup.environment;
  // Both arrays are built before the fork because allocating memory in the child is not
  // async-signal-safe.
  const std::vector<char*> argv = pointers(arguments);
  const std::vector<char*> envp = pointers(environment);

  int master = -1;
  int terminal = -1;
  if (setup.input_terminal || setup.output_terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master, &terminal, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty failed";
      return result;
    }
  }
  int output_pipe[2];
  int error_pipe[2];
  // The pipe ends close on exec, while the copies dup2 makes do not carry that flag and stay open
  // as the program's streams.
  if (::pipe2(output_pipe, O_CLOEXEC) != 0 || ::pipe2(error_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  const pid_t child = ::fork();
  if (child == 0)
    start_child(terminal, output_pipe[1], error_pipe[1], setup, argv.data(), envp.data());
  ::close(output_pipe[1]);
  ::close(error_pipe[1]);
  // If the parent kept the child's ends open, the streams would not reach their end and the loop
  // would run into the timeout.
  if (terminal >= 0) ::close(terminal);
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return result;
  }

  std::string shown;
  std::vector<pollfd> streams = {{output_pipe[0], POLLIN, 0}, {error_pipe[0], POLLIN, 0}};
  if (master >= 0) streams.push_back({master, POLLIN, 0});
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  bool stopped = false;
  bool timed_out = false;
  for (;;) {
    bool open = false;
    for (const pollfd& stream : streams) open = open || stream.fd >= 0;
    if (!open) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      ::kill(child, SIGKILL);
      break;
    }
    ::poll(streams.data(), streams.size(), static_cast<int>(left.count()));
    for (pollfd& stream : streams) {
      if (stream.fd < 0 || stream.revents == 0) continue;
      std::string& text = stream.fd == error_pipe[0] ? result.error
                          : stream.fd == master      ? shown
                                                     : result.output;
      if (!drain(stream.fd, text)) {
        ::close(stream.fd);
        // poll skips negative descriptors, so -1 marks a finished stream; the loop ends when all
        // are -1.
        stream.fd = -1;
      }
    }
    // The search goes over all the terminal text so far, so a text split between two reads is
    // still found; stopped keeps the signal to one.
    if (!stopped && !setup.stop_when_shown.empty() &&
        shown.find(setup.stop_when_shown) != std::string::npos) {
      ::kill(child, SIGTERM);
      stopped = true;
    }
  }
  for (const pollfd& stream : streams) {
    if (stream.fd >= 0) ::close(stream.fd);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  result.output += shown;
  result.ended = !timed_out;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace kepla::program
