// The name of the terminal KEPLA runs on, as USERENV('TERMINAL') gives it
// on every driver: the device of the first of standard input, output and
// error that is a terminal, without "/dev/" ("pts/3"); "UNKNOWN" when none
// is.
#pragma once

#include <string>

namespace kepla::engine {

std::string terminal_name();

}  // namespace kepla::engine
