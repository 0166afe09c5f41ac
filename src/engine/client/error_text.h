// The messages behind the return codes the client library puts in the areas.
//
// A driver's error carries its full message, with the names filled in
// ("ORA-00001: unique constraint (SCOTT.PK_EMP) violated"); the message call
// only gets the code. So the library remembers the latest full message of
// every code it stored, and gives that back; other codes get Oracle's
// generic message from the engine's table.
#pragma once

#include <string>

#include "engine/driver.h"

namespace kepla::engine {

// Remembers error's message as the latest of its code. Returns the code the
// area receives: the Oracle number negated.
int report_error(const Error& error);

// The message for an area's return code: 0 gives Oracle's success message,
// 4 (the end of the rows) "ORA-01403: no data found", any other code the
// latest remembered message of the Oracle number it names (its absolute
// value), or else Oracle's generic message for that number.
std::string message_for_code(int code);

}  // namespace kepla::engine
