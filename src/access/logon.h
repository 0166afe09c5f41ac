// Logons and the error state of the access layer, and the argument-check
// and status-recording helpers every access function shares.
//
// The layer keeps a chain of logons; one of them is current. Every access
// function records its outcome in the current logon's error state: a number
// (0 success, a positive Oracle warning or application code, a negative
// Oracle error or one of the layer's own codes -1 to -104) and a 70-byte
// text. With no logon nothing is recorded and O_ERRNO/O_ERRMESS answer 0 and
// the empty text. No access function returns success or failure; callers ask
// afterwards with O_ERRNO and O_ERRMESS.
//
// Each access function exists twice: entry::O_NAME works on a CallFrame, and
// the wrapper O_NAME(args...) builds the frame from plain arguments, so the
// application calls it like its own routine:
//
//   O_LOGON("SCOTT", "TIGER");
//   if (O_ERRNO().number() != 0) ...
//
// This module does not open cursors (access/cursor.h) nor draw anything.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "value/call_frame.h"
#include "value/value.h"

namespace kepla::access {

// The layer's own error codes.
inline constexpr int kWrongCount = -1;
inline constexpr int kWrongKind = -2;
inline constexpr int kBadBindCall = -3;
inline constexpr int kCursorOpen = -11;
inline constexpr int kCursorClosed = -12;
inline constexpr int kNotBindCursor = -13;
inline constexpr int kNotQuery = -14;
inline constexpr int kCursorNotFound = -15;
inline constexpr int kEnvironmentArray = -101;
inline constexpr int kCursorArray = -102;
inline constexpr int kNoMemory = -103;
inline constexpr int kFreeError = -104;

// Width of the error text buffer of a logon.
inline constexpr int kErrorTextSize = 70;

// The stored message of an own code, with its trailing dots and spaces
// ("Cursor not Found...."); "Undefined Error....." for any other code.
std::string_view own_error_message(int code);

// Record the return code of the Oracle area (logon or cursor) that the last
// client-library call used: 0 becomes "SUCCESS", any other code the
// message of that call (ora_area_error_text). With no logon, nothing
// happens.
void record_oracle_status(const std::uint8_t* area);

// Record an Oracle return code kept from an earlier call, as
// record_oracle_status would have recorded it then.
void record_oracle_code(int code);

// Record one of the layer's own codes with its message. With no logon,
// nothing happens.
void record_own_error(int code);

// True when a logon is current. Without one (the logon was skipped) the
// layer runs no statement and records no failure, so a caller that changes
// the database must ask first and say so itself.
bool has_logon();

// True when the current logon's database refuses every change (a read-only
// standby); false with no logon.
bool read_only_database();

// True when the first given.size() bytes of stored equal given (byte for
// byte, case-sensitive): a stored name that begins with the given one
// matches, and the empty given name matches every stored name. A stored
// name shorter than the given one never matches.
bool name_matches(std::string_view stored, std::string_view given);

// True when argument n of the frame is a text (kind 1, or 33 by reference).
bool is_text_argument(const value::CallFrame& frame, int n);

namespace entry {

// O_LOGON(user, password): a new one-logon chain, logged on; it becomes
// current. Records Oracle's status (a failed log-on stays current), -1/-2 on
// bad arguments, -103 when the pool fails (no logon is added).
void O_LOGON(value::CallFrame& frame);

// O_CONECT(user, password): re-uses the first logon whose user id and
// password begin with the given ones, or appends a new one; it becomes
// current and is logged on with its host area. Errors as O_LOGON.
void O_CONECT(value::CallFrame& frame);

// O_LOGOUT([mode]): commits (mode "C", the default) or rolls back, then logs
// the current logon off. A failed log-off records Oracle's status and keeps
// the logon. Otherwise the logon leaves the chain, the first remaining one
// becomes current, and when none remains the pool and every cursor go.
void O_LOGOUT(value::CallFrame& frame);

// O_ERRNO(): the current error number (0 with no logon).
void O_ERRNO(value::CallFrame& frame);

// O_ERRMESS(): the current error text up to its first zero byte, at most 70
// characters (the empty text with no logon).
void O_ERRMESS(value::CallFrame& frame);

// O_ERRCLEAR(): error number 0, error text 70 spaces.
void O_ERRCLEAR(value::CallFrame& frame);

// O_ERRWRITE(code, text): the application's own error: the number becomes
// code, the text becomes the given one cut to 70 characters. No argument
// test; nothing is displayed.
void O_ERRWRITE(value::CallFrame& frame);

}  // namespace entry

template <typename... Args>
value::Value O_LOGON(Args&&... args) { return value::invoke(entry::O_LOGON, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_CONECT(Args&&... args) { return value::invoke(entry::O_CONECT, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_LOGOUT(Args&&... args) { return value::invoke(entry::O_LOGOUT, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_ERRNO(Args&&... args) { return value::invoke(entry::O_ERRNO, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_ERRMESS(Args&&... args) { return value::invoke(entry::O_ERRMESS, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_ERRCLEAR(Args&&... args) { return value::invoke(entry::O_ERRCLEAR, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_ERRWRITE(Args&&... args) { return value::invoke(entry::O_ERRWRITE, std::forward<Args>(args)...); }

}  // namespace kepla::access
