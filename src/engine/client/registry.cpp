/*
 * Keeps open logons, open cursors and last messages in three maps keyed by area address. Opening
 * an entry first closes what was there, then stores a fresh token both in the entry and in the
 * area; look-ups succeed only while the two agree. Cursors point at their logon's entry, so
 * closing a logon removes its cursors first. Messages are independent of both and survive a close.
 */
#include "engine/client/registry.h"

#include <chrono>
#include <vector>

#include "engine/client/area.h"

namespace kepla::engine {

namespace {

// Scrambles x so that successive counters give unlike tokens. Each step is reversible, so
// different inputs never give the same result.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

std::uint64_t Registry::next_token() {
  if (token_counter_ == 0) {
    // Tokens differ from run to run, so that an area left over in memory
    // from another process's run can never look open.
    token_counter_ = mix(static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
  }
  // Zero is left out because it marks a closed area. Only one counter value mixes to 0, so the
  // loop repeats at most once.
  std::uint64_t token;
  do {
    token = mix(++token_counter_);
  } while (token == 0);
  return token;
}

std::uint16_t Registry::next_cursor_number() {
  // The first byte of the number (its low byte) is never 0 nor a blank: the
  // caller reads those as a closed cursor.
  do {
    // 0x1F is followed by 0x21 and 0xFF by 0x101. The 16-bit counter wraps, so numbers can recur;
    // look-ups rely on the token instead.
    ++cursor_counter_;
  } while ((cursor_counter_ & 0xFF) == 0 || (cursor_counter_ & 0xFF) == ' ');
  return cursor_counter_;
}

OpenLogon* Registry::find_logon(const std::uint8_t* logon_area) {
  auto found = logons_.find(logon_area);
  // The address is tested first, so the memory of an unregistered area is never read.
  if (found == logons_.end() || area::token(logon_area) != found->second.token) return nullptr;
  return &found->second;
}

OpenCursor* Registry::find_cursor(const std::uint8_t* cursor_area) {
  auto found = cursors_.find(cursor_area);
  if (found == cursors_.end() || area::token(cursor_area) != found->second.token) {
    return nullptr;
  }
  return &found->second;
}

OpenLogon& Registry::add_logon(std::uint8_t* logon_area, std::unique_ptr<Connection> connection) {
  close_logon(logon_area);
  OpenLogon& logon = logons_[logon_area];
  logon.connection = std::move(connection);
  logon.token = next_token();
  area::set_token(logon_area, logon.token);
  return logon;
}

OpenCursor& Registry::add_cursor(std::uint8_t* cursor_area, OpenLogon& logon) {
  close_cursor(cursor_area);
  OpenCursor& open = cursors_[cursor_area];
  // Stays valid while other logons come and go: an unordered_map does not move its elements when
  // it grows.
  open.logon = &logon;
  open.cursor = std::make_unique<Cursor>(*logon.connection);
  open.token = next_token();
  area::set_token(cursor_area, open.token);
  area::set_cursor_number(cursor_area, next_cursor_number());
  return open;
}

void Registry::close_logon(const std::uint8_t* logon_area) {
  auto found = logons_.find(logon_area);
  if (found == logons_.end()) return;
  const OpenLogon* logon = &found->second;
  // Statements go before their connection.
  std::erase_if(cursors_, [logon](const auto& entry) { return entry.second.logon == logon; });
  logons_.erase(found);
}

// Does nothing when no cursor is registered there.
void Registry::close_cursor(const std::uint8_t* cursor_area) { cursors_.erase(cursor_area); }

void Registry::set_message(const std::uint8_t* area, int code, std::string text) {
  if (text.empty()) {
    messages_.erase(area);
  } else {
    messages_[area] = Message{code, std::move(text)};
  }
}

const std::string* Registry::message(const std::uint8_t* area, int code) const {
  const auto found = messages_.find(area);
  // The pointer refers to the stored string and holds until the next set_message for this area.
  return found != messages_.end() && found->second.code == code ? &found->second.text : nullptr;
}

}  // namespace kepla::engine
