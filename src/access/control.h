// Transaction and logon control on the current logon, cancelling a cursor,
// the layer's settings (the LONG width and the version), and O_INSTRU,
// which runs one statement without a named cursor (data definition and
// privilege statements). With no logon the logon functions do nothing.
#pragma once

#include <utility>

#include "value/call_frame.h"
#include "value/value.h"

namespace kepla::access {

namespace entry {

// Commit, roll back, auto-commit on and off, interrupt: on the current
// logon, then its status is recorded. No argument test.
void O_COMMIT(value::CallFrame& frame);
void O_ROLLBK(value::CallFrame& frame);
void O_AUTOON(value::CallFrame& frame);
void O_AUTOOF(value::CallFrame& frame);
void O_BREAK(value::CallFrame& frame);

// O_CAN(name): cancels the first cursor whose name has the same first
// character as the given one; its row counts become 0. -1, -15.
void O_CAN(value::CallFrame& frame);

// O_SETLONG(): the current LONG width (1024 after every logon).
// O_SETLONG(width): sets it for every later describe (-2 for a non-number).
void O_SETLONG(value::CallFrame& frame);

// O_LIBVER(): "1.55".
void O_LIBVER(value::CallFrame& frame);

// O_INSTRU(statement): opens, parses, executes and closes a statement;
// records the status of the execution or of the step that failed. Leaves no
// cursor. -2, -103.
void O_INSTRU(value::CallFrame& frame);

}  // namespace entry

// While a statement of the current logon works, check is called now and
// then (every so many steps of the server's work) until
// set_break_check(nullptr); it may call O_BREAK, and the statement then
// fails with the server's cancel error (ORA-01013). check must not throw.
// With no logon nothing happens. Not an O_ function: what it is given is a
// function, which no argument of a calling frame can carry.
void set_break_check(void (*check)());

template <typename... Args>
value::Value O_COMMIT(Args&&... args) { return value::invoke(entry::O_COMMIT, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_ROLLBK(Args&&... args) { return value::invoke(entry::O_ROLLBK, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_AUTOON(Args&&... args) { return value::invoke(entry::O_AUTOON, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_AUTOOF(Args&&... args) { return value::invoke(entry::O_AUTOOF, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_BREAK(Args&&... args) { return value::invoke(entry::O_BREAK, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_CAN(Args&&... args) { return value::invoke(entry::O_CAN, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_SETLONG(Args&&... args) { return value::invoke(entry::O_SETLONG, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_LIBVER(Args&&... args) { return value::invoke(entry::O_LIBVER, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_INSTRU(Args&&... args) { return value::invoke(entry::O_INSTRU, std::forward<Args>(args)...); }

}  // namespace kepla::access
