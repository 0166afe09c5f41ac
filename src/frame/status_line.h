// The status line's message area (row 24, columns 12-68, with the
// " .... Hit Esc   " prompt at columns 64-79 while a message waits):
// KEP_STATUS shows progress and result messages there and clears them.
//
// No other screen writes to row 24 for a message. KEP_STATUS never touches
// the error state; errors are KEP_ERROR's (frame/error_box.h).
#pragma once

#include <functional>
#include <string_view>

namespace kepla::frame {

// The prompt shown at row 24 column 64 while a message waits for Esc.
inline constexpr std::string_view kHitEsc = " .... Hit Esc   ";

// Reads keys until Esc arrives; every other key is discarded and no key
// action runs.
void wait_for_esc();

// Clears the message area (row 24, columns 12-70) in P_COLBOTT, without
// the bell. The colour current on entry is current again on return.
// Returns true.
bool KEP_STATUS();

// Sounds the bell (when on), then shows the message trimmed of leading and
// trailing blanks, padded and cut to 57 characters, at row 24 column 12 in
// P_COLBOTT. With the wait flag "Y" or "y" it also shows " .... Hit Esc   "
// at row 24 column 64, reads keys until Esc (every other key, F3 included,
// is discarded) and then clears row 24, columns 12-79. Any other flag
// shows the message and returns; it stays until the next KEP_STATUS. The
// colour current on entry is current again on return. Returns true.
bool KEP_STATUS(std::string_view message, std::string_view wait = "N");

// Called with every message KEP_STATUS shows (as passed, before trimming);
// an empty function stops the calls. For tests that follow a sequence of
// progress messages that replace each other on the screen. Returns the
// observer that was set before.
using StatusObserver = std::function<void(std::string_view message)>;
StatusObserver set_status_observer(StatusObserver observer);

}  // namespace kepla::frame
