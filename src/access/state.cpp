/*
 * Keeps the access layer's one state object and the helpers its modules share for pool memory,
 * size arithmetic and finding cursors. Failures come back as a cleared flag, null or an empty
 * optional; named_cursor also records the error number.
 */
#include "access/state.h"

#include <limits>

#include "access/logon.h"

namespace kepla::access {

AccessState& state() {
  static AccessState instance;
  return instance;
}

std::uint8_t* pool_bytes(std::size_t n, bool& ok) {
  ok = true;
  // Null is a success here, so callers must test ok and not the pointer.
  if (n == 0) return nullptr;
  std::uint8_t* bytes = pool_get(n);
  ok = bytes != nullptr;
  return bytes;
}

void pool_give_back(void* address, std::size_t n) {
  if (n != 0) pool_put(static_cast<std::uint8_t*>(address), n);
}

bool pool_copy(std::string_view text, char*& copy) {
  bool ok = false;
  copy = reinterpret_cast<char*>(pool_bytes(text.size(), ok));
  if (copy) std::memcpy(copy, text.data(), text.size());
  return ok;
}

std::optional<std::size_t> checked_product(std::size_t width, std::size_t rows) {
  // Dividing first keeps the test itself from overflowing: with a limit of 255, width 16 and rows
  // 16 fail because 16 is above 15.
  if (width != 0 && rows > std::numeric_limits<std::size_t>::max() / width) return std::nullopt;
  return width * rows;
}

std::int32_t area_cursor_number(const std::uint8_t* cursor_area) {
  std::int32_t number = 0;
  // Copying the bytes avoids any demand on the area's alignment.
  std::memcpy(&number, cursor_area + 16, sizeof number);
  return number;
}

CursorBlock* find_cursor(std::string_view given, CursorBlock** previous) {
  CursorBlock* before = nullptr;
  for (CursorBlock* cursor = state().first_cursor; cursor; cursor = cursor->next) {
    if (name_matches(std::string_view(cursor->name, cursor->name_length), given)) {
      if (previous) *previous = before;
      return cursor;
    }
    before = cursor;
  }
  return nullptr;
}

CursorBlock* named_cursor(const value::CallFrame& frame) {
  if (!is_text_argument(frame, 1)) {
    record_own_error(kWrongKind);
    return nullptr;
  }
  if (frame.count() < 2) {
    record_own_error(kWrongCount);
    return nullptr;
  }
  CursorBlock* cursor = find_cursor(frame.text(1));
  if (!cursor) record_own_error(kCursorNotFound);
  return cursor;
}

}  // namespace kepla::access
