// The real kepla binary run as a command, for the tests of its options and
// of its refusals: given arguments, an environment of its own (nothing of
// the test's environment is passed on), standard input and output each on
// a pseudo-terminal of 80x25 or not a terminal (input /dev/null, output a
// pipe), standard error always a pipe. What the program wrote is collected
// until it ends, at most 20 s (then it is killed and the run says so).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kepla::program {

struct RunSetup {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // NAME=value entries, the whole environment
  bool input_terminal = false;
  bool output_terminal = false;
  // When not empty (and output_terminal is false): standard output is this
  // file, opened for writing, instead of the pipe.
  std::string output_path;
  // When not empty: once the terminal shows this text, the program is sent
  // SIGTERM (for a run that would otherwise wait for keys).
  std::string stop_when_shown;
};

struct RunResult {
  bool ended = false;  // ended by itself or by the SIGTERM asked for; false: timed out
  int exit_code = -1;  // -1 when it ended on a signal
  std::string output;  // standard output: what went to the pipe or to the terminal
  std::string error;   // standard error
};

// Runs the kepla binary built with the tests. Fails the test (and returns
// an empty result) when the program cannot be started.
RunResult run_kepla(const RunSetup& setup);

// The environment of a run that has a database file and home of its own in
// directory, with TERM (no TERM entry when term is null).
std::vector<std::string> kepla_environment(const std::filesystem::path& directory,
                                           const char* term);

}  // namespace kepla::program
