// The terminal backend's check of the terminal it is to drive, made before
// anything is drawn: standard input and output must both be terminals, and
// TERM must name a terminal type of the terminfo database that can move the
// cursor (`dumb` cannot; a generic one such as `unknown` says too little).
// The check only reads TERM and the terminfo database; it draws nothing
// and changes no setting of the terminal. A terminal that is too small is
// no problem here: the backend shows its own message until it is resized.
#pragma once

#include <string>

namespace kepla::screen {

// Why the terminal backend cannot drive standard input and output: a
// one-line message (no trailing newline) saying what is wrong and what to
// do, or an empty text when it can.
std::string terminal_problem();

// The terminal-type part of terminal_problem() for the value TERM would
// have (null or empty: TERM unset). Empty when the type can be driven.
std::string terminal_type_problem(const char* term);

}  // namespace kepla::screen
