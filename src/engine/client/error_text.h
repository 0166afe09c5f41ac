// The messages behind the return codes the client library puts in the areas.
//
// A driver's error carries its full message, with the names filled in
// ("ORA-00001: unique constraint (SCOTT.PK_EMP) violated"). The call that
// got it keeps it with its area (registry.h), so that the message read for
// an area is that of the call that failed on it; codes the library raises
// itself, and a bare code, get Oracle's generic message from the tables.
#pragma once

#include <optional>
#include <string>

#include "engine/driver.h"

namespace kepla::engine {

// Keeps error's message as the current call's. Returns the code the area
// receives: the Oracle number negated.
int report_error(const Error& error);

// The message the current call reported for code (an area's return code),
// if it reported one; forgets it either way, so that no message outlives
// the call that raised it.
std::optional<std::string> take_reported_message(int code);

// Oracle's message for an area's return code: 0 gives the success message,
// 4 (the end of the rows) "ORA-01403: no data found", any other code the
// message of the Oracle number it names (its absolute value).
std::string message_for_code(int code);

}  // namespace kepla::engine
