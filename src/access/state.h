// The records and module state of the access layer, shared by its modules
// (logons, cursors, fetching, control, reports); the application does not
// use this header.
//
// Every record and every buffer lives in pool memory (access/pool.h). The
// records hold only pointers and integers, so they are created in pool
// blocks and given back without destructors. Sizes and counts are wide, so
// lists of any length that fits in memory can be bound and fetched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>

#include "access/pool.h"
#include "value/call_frame.h"

namespace kepla::access {

// The width used for LONG items until the first logon sets it, and the
// slot width of a row address.
inline constexpr std::int64_t kDefaultLongSize = 1024;
inline constexpr int kRowIdWidth = 18;

// The pool block a record was carved from (records are aligned inside a
// slightly larger block).
struct PoolRecord {
  std::uint8_t* pool_address = nullptr;
};

// A logon: its Oracle areas, the texts it was made with and its error
// state.
struct LdaBlock : PoolRecord {
  std::uint8_t* logon_area = nullptr;  // 64 bytes
  std::uint8_t* host_area = nullptr;   // 256 bytes
  char* user_id = nullptr;             // user_id_length bytes, no zero byte
  char* password = nullptr;            // password_length bytes, no zero byte
  char* error_text = nullptr;          // 70 bytes
  std::size_t user_id_length = 0;
  std::size_t password_length = 0;
  std::int32_t error_number = 0;
  LdaBlock* next = nullptr;
};

// The most bytes one character takes in UTF-8.
inline constexpr std::size_t kMaxCharacterBytes = 4;

// One select-list item of a cursor and its output buffer.
struct ColumnBlock : PoolRecord {
  std::int32_t position = 0;
  std::size_t data_length = 0;      // the item's width, in characters for texts
  std::int32_t fetch_length = 0;    // the item's size in the last row fetched
  std::int32_t type = 0;            // type code the buffer is defined with
  std::int32_t return_length = 0;   // always 0
  std::size_t slot_width = 0;       // bytes of one row's slot: data_length
                                    // characters of UTF-8 for texts
  std::size_t buffer_length = 0;    // slot_width x rows_per_fetch
  ColumnBlock* next = nullptr;
  std::uint8_t* buffer = nullptr;   // null when buffer_length is 0
  std::size_t last_read = 0;        // elements of the last array filled
};

// One placeholder of a cursor and its input buffer.
struct BindBlock : PoolRecord {
  std::size_t buffer_length = 0;    // 0 while unbound
  std::size_t rows = 0;
  std::int32_t type = 0;
  std::size_t data_length = 0;
  int placeholder = 0;              // the number the server binds it by
  BindBlock* next = nullptr;
  std::uint8_t* buffer = nullptr;
};

// A named cursor.
struct CursorBlock : PoolRecord {
  std::uint8_t* cursor_area = nullptr;  // 64 bytes
  char* name = nullptr;                 // name_length bytes, no zero byte
  std::size_t name_length = 0;
  std::int32_t number = 0;              // -99 after a failed execution
  std::size_t bind_count = 0;
  std::size_t bind_rows = 0;
  std::size_t column_count = 0;
  std::size_t rows_per_fetch = 0;
  std::int64_t total_rows = 0;
  std::int64_t last_rows = 0;
  ColumnBlock* first_column = nullptr;
  CursorBlock* next = nullptr;
  BindBlock* first_bind = nullptr;
};

inline constexpr std::int32_t kFailedExecution = -99;

// The module state: one instance for the whole program.
struct AccessState {
  LdaBlock* first_logon = nullptr;
  LdaBlock* current_logon = nullptr;
  std::int64_t long_size = kDefaultLongSize;
  CursorBlock* first_cursor = nullptr;
  CursorBlock* last_cursor = nullptr;
};

AccessState& state();

// A record of type T in pool memory, value-initialised; null when the pool
// fails.
template <typename T>
T* pool_new() {
  static_assert(std::is_trivially_destructible_v<T>);
  constexpr std::size_t kBytes = sizeof(T) + alignof(T) - 1;
  std::uint8_t* raw = pool_get(kBytes);
  if (!raw) return nullptr;
  void* place = raw;
  std::size_t space = kBytes;
  std::align(alignof(T), sizeof(T), place, space);
  T* record = new (place) T{};
  record->pool_address = raw;
  return record;
}

// Give a record made by pool_new back to the pool.
template <typename T>
void pool_delete(T* record) {
  pool_put(record->pool_address, sizeof(T) + alignof(T) - 1);
}

// n bytes of pool memory for a text or buffer: null with ok set when n is
// 0 (nothing is needed), null with ok cleared when the pool fails.
std::uint8_t* pool_bytes(std::size_t n, bool& ok);

// Give back bytes taken with pool_bytes (nothing for n 0).
void pool_give_back(void* address, std::size_t n);

// A copy of text in pool memory (no zero byte); false when the pool fails.
bool pool_copy(std::string_view text, char*& copy);

// width x rows, or nothing when the product does not fit in memory sizes.
std::optional<std::size_t> checked_product(std::size_t width, std::size_t rows);

// The 4 bytes at cursor-area bytes 16-19, as an int32 in host order.
std::int32_t area_cursor_number(const std::uint8_t* cursor_area);

// The first open cursor whose name begins with given (null when none), and
// through previous the one before it in the chain (null for the first).
CursorBlock* find_cursor(std::string_view given, CursorBlock** previous = nullptr);

// The cursor named by argument 1 of a function that takes a name and at
// least one more argument (binding, executing, fetching), after the checks
// those functions share in this order: a text name (else -2), at least two
// arguments (else -1), an open cursor of that name (else -15). Null when a
// check failed; the error is then recorded.
CursorBlock* named_cursor(const value::CallFrame& frame);

}  // namespace kepla::access
