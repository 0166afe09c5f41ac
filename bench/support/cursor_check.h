// What the benchmarks of the client library share: the cursor area they
// open cursors in, the check that turns a failed call into an exception
// carrying the client library's message, and opening a cursor on a
// statement.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "access/oracle.h"

namespace kepla::bench {

using CursorArea = std::array<std::uint8_t, oracle::kCursorAreaSize>;

// Throws std::runtime_error "WHAT: message" when the last call on `area`
// (a cursor or logon area) did not end with return code 0.
void check(const std::uint8_t* area, const char* what);

// Opens cursor on logon and parses sql there; throws as check does, naming
// the statement, when either fails.
void parse(CursorArea& cursor, std::uint8_t* logon, const std::string& sql);

}  // namespace kepla::bench
