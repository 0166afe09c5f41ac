// A backend for benchmarks that types the way an operator types at a
// terminal and measures what the operator sees.
//
// Keys travel through a pipe and every read for a key looks at the pipe
// with look_for_input (screen/key_wait.h), the call the terminal backend
// waits with; so a look for a key between two steps of work costs here
// what it costs at a terminal, and a look that slept would show in the
// figures. A key is sent only when the program waits with nothing left to
// do (the screen is complete): the time from sending a key to the next
// such wait is that key's time. The keys come from a callback asked at
// each wait; it returns the next key, or throws to end the run.
//
// It shows nothing (the virtual screen is the screen) and counts bells.
#pragma once

#include <chrono>
#include <functional>

namespace kepla::bench {

struct PacedReads {
  long polls = 0;         // looks for a key between steps of work
  long waits = 0;         // waits with nothing left to do
  double poll_seconds = 0;  // time spent inside the polls
};

// Called at each wait: `since_key` is the time since the last key was sent
// (zero before the first); returns the next key.
using NextKey = std::function<int(std::chrono::duration<double> since_key)>;

// Makes a paced backend the one in use (screen and key state are reset).
void use_paced_backend(NextKey next_key);

// The reads of the paced backend in use since it started.
PacedReads paced_reads();

}  // namespace kepla::bench
