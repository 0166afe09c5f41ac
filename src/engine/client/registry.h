// The client library's registry: which logon and cursor areas are open, and
// the connection or cursor behind each.
//
// Areas are the caller's memory. An area is known by its address together
// with a token the registry writes into it when it opens the area and checks
// at every look-up, so that an area never opened, closed, or reused by the
// caller for something else is told apart from an open one and no call
// reaches a connection or statement through it.
//
// Not thread-safe: the library is called from one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/client/cursor.h"
#include "engine/driver.h"

namespace kepla::engine {

struct OpenLogon {
  std::unique_ptr<Connection> connection;
  std::uint64_t token = 0;
};

struct OpenCursor {
  OpenLogon* logon = nullptr;
  std::unique_ptr<Cursor> cursor;
  std::uint64_t token = 0;
};

class Registry {
 public:
  // The one registry of the process.
  static Registry& instance();

  // The logon or cursor open on area, or null.
  OpenLogon* find_logon(const std::uint8_t* logon_area);
  OpenCursor* find_cursor(const std::uint8_t* cursor_area);

  // Registers connection under logon_area and writes the area's token. A
  // logon already open on that area is closed first (as by close_logon).
  OpenLogon& add_logon(std::uint8_t* logon_area, std::unique_ptr<Connection> connection);

  // Registers a new cursor of logon under cursor_area, writes the area's
  // token and cursor number. A cursor already open there is closed first.
  OpenCursor& add_cursor(std::uint8_t* cursor_area, OpenLogon& logon);

  // Closes the logon open on logon_area: its cursors first, then its
  // connection. The areas are not written.
  void close_logon(const std::uint8_t* logon_area);

  // Closes the cursor open on cursor_area. The area is not written.
  void close_cursor(const std::uint8_t* cursor_area);

  // The message of the last call on area, kept with its return code: text
  // when that call failed with a message of its own, none otherwise (an
  // empty text forgets the area's). Kept by area, not by open logon, so
  // that a logon that failed to open has its message too.
  void set_message(const std::uint8_t* area, int code, std::string text);
  // The message kept for area when its last call returned code, or null.
  const std::string* message(const std::uint8_t* area, int code) const;

 private:
  std::uint64_t next_token();
  std::uint16_t next_cursor_number();

  std::unordered_map<const std::uint8_t*, OpenLogon> logons_;
  std::unordered_map<const std::uint8_t*, OpenCursor> cursors_;
  struct Message {
    int code = 0;
    std::string text;
  };
  std::unordered_map<const std::uint8_t*, Message> messages_;
  std::uint64_t token_counter_ = 0;
  std::uint16_t cursor_counter_ = 0;
};

}  // namespace kepla::engine
