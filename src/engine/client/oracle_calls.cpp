// The ora_* calls of access/oracle.h over the driver interface: each finds
// the connection or cursor behind its area in the registry, does its work
// and writes the outcome into the area.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>

#include "access/oracle.h"
#include "engine/client/area.h"
#include "engine/client/cursor.h"
#include "engine/client/error_text.h"
#include "engine/client/registry.h"
#include "engine/errors.h"

namespace kepla::oracle {

namespace {

using engine::OpenCursor;
using engine::OpenLogon;
using engine::Registry;

// Returned as a bare code without report_error, so no message is kept for it, and
// ora_area_error_text falls back to the generic "ORA-01001: invalid cursor".
constexpr int kInvalidCursor = -1001;
constexpr int kNotLoggedOn = -engine::kNotConnected;

std::string_view text_of(const char* text, int length) {
  // The length test must come before the cast below: a negative length would turn into a huge
  // size_t.
  if (text == nullptr || length <= 0) return {};
  return {text, static_cast<std::size_t>(length)};
}

// Runs body, which returns the area's code, and stores that code with the
// message the call reported for it. Nothing escapes to the caller: a
// failure inside becomes an internal error.
template <typename Body>
void on_area(std::uint8_t* area, Body body) {
  // Without an area there is nowhere to put an outcome, so body does not run at all.
  if (area == nullptr) return;
  int code;
  (void)engine::take_reported_message(0);  // nothing of an earlier call
  try {
    code = body();
  } catch (const std::exception& failure) {
    // report_error keeps the message and yields the negated number, so an exception leaves by the
    // same path as a driver's error.
    code = engine::report_error(engine::make_error(engine::kInternal, failure.what()));
  }
  engine::area::set_return_code(area, code);
  // The code is read back because ora_area_error_text later looks the message up by what the area
  // holds. The reported message itself is matched against code as body returned it.
  const int stored = oracle::area_return_code(area);
  Registry::instance().set_message(area, stored,
                                   engine::take_reported_message(code).value_or(std::string()));
}

// Cuts text to the caller's 70 bytes. A shorter text gets a terminating NUL, while one of 70
// characters or more fills the buffer and has none: "ORA-01001: invalid cursor" has 25 characters,
// so the NUL goes to buffer70[25].
void put_text(const std::string& text, char* buffer70) {
  constexpr std::size_t kSize = 70;
  const std::size_t used = std::min(text.size(), kSize);
  std::memcpy(buffer70, text.data(), used);
  if (used < kSize) buffer70[used] = '\0';
}

// Runs body on the connection behind logon_area. An area with no open logon gets kNotLoggedOn and
// body is skipped.
template <typename Body>
void on_logon(std::uint8_t* logon_area, Body body) {
  on_area(logon_area, [&] {
    OpenLogon* logon = Registry::instance().find_logon(logon_area);
    return logon == nullptr ? kNotLoggedOn : body(*logon->connection);
  });
}

// The cursor's rows processed and last row address go into the area with
// the code.
template <typename Body>
void on_cursor(std::uint8_t* cursor_area, Body body) {
  on_area(cursor_area, [&] {
    OpenCursor* open = Registry::instance().find_cursor(cursor_area);
    // Returning here leaves the area's row count and row address as they were; on_area writes just
    // the code.
    if (open == nullptr) return kInvalidCursor;
    // Body runs first, so the two fields below show the cursor's state after the call, even when
    // body returned an error code. The cursor is read again after body, so body must not close it.
    const int code = body(*open->cursor);
    engine::area::set_rows_processed(cursor_area, open->cursor->rows_processed());
    engine::area::set_row_address(cursor_area, open->cursor->last_address());
    return code;
  });
}

int log_on(std::uint8_t* logon_area, const char* user, int user_length, const char* password,
           int password_length) {
  std::unique_ptr<engine::Connection> connection;
  // The error is true on failure. The registry is not touched in that case, so a logon already
  // open on this area stays open.
  if (engine::Error error = engine::connect(text_of(user, user_length),
                                            text_of(password, password_length), connection)) {
    return engine::report_error(error);
  }
  // The registry takes over the connection and closes any logon that was open on this area,
  // together with its cursors.
  Registry::instance().add_logon(logon_area, std::move(connection));
  return 0;
}

// Turns a driver's outcome into an area code: 0 for success, otherwise the negated number, with
// the message kept for on_area to collect.
int error_code(const engine::Error& error) {
  return error ? engine::report_error(error) : 0;
}

// Writes name into the caller's buffer of *length bytes, blank-padded to
// it, and sets *length to the characters written.
void put_name(const std::string& name, char* buffer, std::int32_t* length) {
  // On entry *length is the buffer's size, on return the name's length. "ENAME" with *length 10
  // gives five letters, five blanks and *length 5. A longer name is cut, no NUL is written, and a
  // negative size counts as 0.
  if (buffer == nullptr || length == nullptr) return;
  const auto size = static_cast<std::size_t>(std::max(*length, 0));
  const std::size_t used = std::min(name.size(), size);
  std::memcpy(buffer, name.data(), used);
  std::memset(buffer + used, ' ', size - used);
  *length = static_cast<std::int32_t>(used);
}

}  // namespace

void ora_log_on(std::uint8_t* logon_area, const char* user, int user_length,
                const char* password, int password_length, int) {
  on_area(logon_area,
          [&] { return log_on(logon_area, user, user_length, password, password_length); });
}

// Does the same as ora_log_on; the second area is neither read nor written.
void ora_log_on_with_host_area(std::uint8_t* logon_area, std::uint8_t*, const char* user,
                               int user_length, const char* password, int password_length,
                               int) {
  on_area(logon_area,
          [&] { return log_on(logon_area, user, user_length, password, password_length); });
}

void ora_log_off(std::uint8_t* logon_area) {
  // Uses on_area directly because the body destroys the logon it looked up.
  on_area(logon_area, [&] {
    OpenLogon* logon = Registry::instance().find_logon(logon_area);
    if (logon == nullptr) return kNotLoggedOn;
    // Logging off commits, as in Oracle; when the commit fails the logon
    // stays, so that nothing is lost silently.
    if (engine::Error error = logon->connection->commit()) return engine::report_error(error);
    // Destroys the logon, its cursors and its connection, so logon must not be used after this.
    // The cursor areas are not written; later calls on them find no entry and give -1001.
    Registry::instance().close_logon(logon_area);
    // next_token never hands out 0, so a zero token matches no open logon.
    engine::area::set_token(logon_area, 0);
    return 0;
  });
}

void ora_commit(std::uint8_t* logon_area) {
  on_logon(logon_area, [](engine::Connection& c) { return error_code(c.commit()); });
}

void ora_rollback(std::uint8_t* logon_area) {
  on_logon(logon_area, [](engine::Connection& c) { return error_code(c.rollback()); });
}

void ora_autocommit_on(std::uint8_t* logon_area) {
  on_logon(logon_area, [](engine::Connection& c) { return error_code(c.set_autocommit(true)); });
}

void ora_autocommit_off(std::uint8_t* logon_area) {
  on_logon(logon_area,
           [](engine::Connection& c) { return error_code(c.set_autocommit(false)); });
}

void ora_break(std::uint8_t* logon_area) {
  on_logon(logon_area, [](engine::Connection& c) {
    c.interrupt();
    return 0;
  });
}

void ora_progress(std::uint8_t* logon_area, void (*progress)()) {
  on_logon(logon_area, [progress](engine::Connection& c) {
    // A null progress hands the connection an empty function.
    c.set_progress(progress ? std::function<void()>(progress) : std::function<void()>());
    return 0;
  });
}

// Bypasses on_logon, so asking changes neither the area's return code nor its kept message. An
// area with no open logon answers false.
bool ora_read_only(const std::uint8_t* logon_area) {
  if (logon_area == nullptr) return false;
  OpenLogon* logon = Registry::instance().find_logon(logon_area);
  return logon != nullptr && logon->connection->read_only();
}

void ora_error_text(int code, char* buffer70) {
  if (buffer70 == nullptr) return;
  std::string text;
  // Building the message allocates strings and can throw; the fixed text below keeps the exception
  // from the caller.
  try {
    text = engine::message_for_code(code);
  } catch (const std::exception&) {
    text = "ORA-00600: internal error code";
  }
  put_text(text, buffer70);
}

void ora_area_error_text(const std::uint8_t* area, char* buffer70) {
  if (area == nullptr || buffer70 == nullptr) return;
  const int code = area_return_code(area);
  // A kept message counts only while the area still holds the code it was stored with. It can name
  // the object concerned, which the generic text for the bare code cannot.
  if (const std::string* text = Registry::instance().message(area, code)) {
    put_text(*text, buffer70);
  } else {
    ora_error_text(code, buffer70);
  }
}

void ora_open_cursor(std::uint8_t* cursor_area, std::uint8_t* logon_area, int, int, int, int,
                     int) {
  on_area(cursor_area, [&] {
    // A missing logon is reported in the cursor area, not in the logon area.
    OpenLogon* logon = Registry::instance().find_logon(logon_area);
    if (logon == nullptr) return kNotLoggedOn;
    // Closes a cursor already open on this area before registering the new one.
    Registry::instance().add_cursor(cursor_area, *logon);
    // Clears what an earlier use of the same memory may have left in these fields.
    engine::area::set_statement_kind(cursor_area, 0);
    engine::area::set_rows_processed(cursor_area, 0);
    engine::area::set_row_address(cursor_area, nullptr);
    return 0;
  });
}

void ora_parse(std::uint8_t* cursor_area, const char* text, int length) {
  on_cursor(cursor_area, [&](engine::Cursor& cursor) {
    const int code = cursor.parse(text_of(text, length));
    // Written whether or not the parse succeeded, so the area follows the cursor's own state.
    engine::area::set_statement_kind(cursor_area, cursor.kind());
    return code;
  });
}

void ora_execute(std::uint8_t* cursor_area) {
  // Same path as ora_execute_n with one row at offset 0.
  on_cursor(cursor_area, [](engine::Cursor& cursor) { return cursor.execute(1, 0); });
}

void ora_execute_n(std::uint8_t* cursor_area, int rows, int offset) {
  on_cursor(cursor_area, [&](engine::Cursor& cursor) { return cursor.execute(rows, offset); });
}

void ora_fetch(std::uint8_t* cursor_area) { ora_fetch_n(cursor_area, 1); }

void ora_fetch_n(std::uint8_t* cursor_area, int rows) {
  on_cursor(cursor_area, [&](engine::Cursor& cursor) {
    // The count is dropped here; the caller sees the cursor's rows_processed, which on_cursor
    // writes into the area.
    int delivered = 0;
    return cursor.fetch(rows, delivered);
  });
}

void ora_cancel(std::uint8_t* cursor_area) {
  // The cursor stays registered and its token stays valid, unlike after ora_close_cursor.
  on_cursor(cursor_area, [](engine::Cursor& cursor) {
    cursor.cancel();
    return 0;
  });
}

void ora_close_cursor(std::uint8_t* cursor_area) {
  // Cannot go through on_cursor, which reads the cursor again after the body.
  on_area(cursor_area, [&] {
    if (Registry::instance().find_cursor(cursor_area) == nullptr) return kInvalidCursor;
    Registry::instance().close_cursor(cursor_area);
    // The caller takes a number whose low byte is 0 for a closed cursor; the zero token makes
    // find_cursor reject the area.
    engine::area::set_cursor_number(cursor_area, 0);
    engine::area::set_token(cursor_area, 0);
    return 0;
  });
}

void ora_describe(std::uint8_t* cursor_area, int position, std::int32_t* max_size,
                  std::int32_t* fetched_size, std::int16_t* return_code, std::int16_t* type,
                  char* name, std::int32_t* name_length, std::int32_t* display_size) {
  on_cursor(cursor_area, [&](engine::Cursor& cursor) {
    engine::ItemDescription item;
    const int code = cursor.describe(position, item);
    // On failure none of the caller's outputs is written. On success each null pointer is simply
    // skipped.
    if (code != 0) return code;
    if (max_size != nullptr) *max_size = item.max_size;
    if (fetched_size != nullptr) *fetched_size = item.fetched_size;
    if (return_code != nullptr) *return_code = item.column_code;
    if (type != nullptr) *type = item.type;
    if (display_size != nullptr) *display_size = item.display_size;
    put_name(*item.name, name, name_length);
    return 0;
  });
}

void ora_item_name(std::uint8_t* cursor_area, int position, void*, void*, char* name,
                   std::int32_t* name_length) {
  on_cursor(cursor_area, [&](engine::Cursor& cursor) {
    engine::ItemDescription item;
    const int code = cursor.describe(position, item);
    // item.name is followed only after a successful describe.
    if (code == 0) put_name(*item.name, name, name_length);
    return code;
  });
}

void ora_define(std::uint8_t* cursor_area, int position, std::uint8_t* buffer,
                std::int32_t slot_width, int type, int, std::int16_t*, std::int32_t*,
                std::int16_t*) {
  on_cursor(cursor_area, [&](engine::Cursor& cursor) {
    // Only position, buffer, slot_width and type reach the cursor; the unnamed parameters are
    // ignored.
    return cursor.define(position, buffer, slot_width, type);
  });
}

void ora_bind_by_number(std::uint8_t* cursor_area, int placeholder, std::uint8_t* buffer,
                        std::int32_t slot_width, int type, int, std::int16_t*, std::int32_t, int,
                        int) {
  on_cursor(cursor_area, [&](engine::Cursor& cursor) {
    // As in ora_define, the unnamed parameters have no effect.
    return cursor.bind(placeholder, buffer, slot_width, type);
  });
}

}  // namespace kepla::oracle
