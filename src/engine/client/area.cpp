/*
 * Reads and writes the fixed fields of the caller's logon and cursor areas at their byte offsets.
 * Return code, statement kind and row count are copied in host order, and the kepla::oracle
 * readers at the end load them the same way. Cursor number, row address and token are assembled
 * byte by byte, low byte first, whatever the host. The area arrives as a bare pointer, so the
 * caller must supply memory that reaches past the field in question.
 */
#include "engine/client/area.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "access/oracle.h"

namespace kepla::engine::area {

namespace {

constexpr int kReturnCode = 0;
constexpr int kStatementKind = 2;
constexpr int kRowsProcessed = 4;
constexpr int kCursorNumber = 16;
constexpr int kBlockHigh = 18;
constexpr int kFile = 22;
constexpr int kRowHigh = 24;
constexpr int kBlockLow = 26;
constexpr int kRowLow = 30;
// The address block ends where the token starts, so clearing up to here leaves the token intact.
constexpr int kAddressEnd = 32;
constexpr int kToken = 32;

void put_le(std::uint8_t* at, std::uint64_t value, int bytes) {
  // The low byte goes first: 0x1234 in two bytes is stored as 0x34, 0x12.
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t get_le(const std::uint8_t* at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

void set_return_code(std::uint8_t* area, int code) {
  // A plain cast would wrap codes outside 16 bits; clamping turns 70000 into 32767 rather than
  // 4464.
  const auto value = static_cast<std::int16_t>(
      std::clamp(code, int{std::numeric_limits<std::int16_t>::min()},
                 int{std::numeric_limits<std::int16_t>::max()}));
  std::memcpy(area + kReturnCode, &value, sizeof value);
}

void set_statement_kind(std::uint8_t* cursor_area, int kind) {
  const auto value = static_cast<std::int16_t>(kind);
  std::memcpy(cursor_area + kStatementKind, &value, sizeof value);
}

void set_rows_processed(std::uint8_t* cursor_area, std::int64_t rows) {
  const auto value = static_cast<std::int32_t>(
      std::clamp(rows, std::int64_t{std::numeric_limits<std::int32_t>::min()},
                 std::int64_t{std::numeric_limits<std::int32_t>::max()}));
  std::memcpy(cursor_area + kRowsProcessed, &value, sizeof value);
}

void set_cursor_number(std::uint8_t* cursor_area, std::uint16_t number) {
  put_le(cursor_area + kCursorNumber, number, 2);
}

void set_row_address(std::uint8_t* cursor_area, const RowAddress* address) {
  // Clearing the whole range first also zeroes byte 25, which no field below writes, and gives a
  // null address its all-zero form.
  std::memset(cursor_area + kBlockHigh, 0, kAddressEnd - kBlockHigh);
  if (address == nullptr) return;
  // Block 0x12345 is stored as 0x123 at 18 and 0x45 at 26; row_address joins them again as (0x123
  // << 8) | 0x45.
  put_le(cursor_area + kBlockHigh, address->block >> 8, 4);
  put_le(cursor_area + kBlockLow, address->block & 0xFF, 4);
  cursor_area[kRowHigh] = static_cast<std::uint8_t>(address->row >> 8);
  put_le(cursor_area + kRowLow, address->row & 0xFF, 2);
  put_le(cursor_area + kFile, address->file, 2);
}

RowAddress row_address(const std::uint8_t* cursor_area) {
  RowAddress address;
  address.block = static_cast<std::uint32_t>((get_le(cursor_area + kBlockHigh, 4) << 8) |
                                             (get_le(cursor_area + kBlockLow, 4) & 0xFF));
  // The mask keeps the low part to 8 bits, so the upper byte of that field cannot spill into the
  // high part.
  address.row = static_cast<std::uint16_t>((cursor_area[kRowHigh] << 8) |
                                           (get_le(cursor_area + kRowLow, 2) & 0xFF));
  address.file = static_cast<std::uint16_t>(get_le(cursor_area + kFile, 2));
  return address;
}

std::uint64_t token(const std::uint8_t* area) { return get_le(area + kToken, 8); }

void set_token(std::uint8_t* area, std::uint64_t token) { put_le(area + kToken, token, 8); }

}  // namespace kepla::engine::area

namespace kepla::oracle {

std::int16_t area_return_code(const std::uint8_t* area) {
  std::int16_t value;
  std::memcpy(&value, area + engine::area::kReturnCode, sizeof value);
  return value;
}

std::int16_t area_statement_kind(const std::uint8_t* cursor_area) {
  std::int16_t value;
  std::memcpy(&value, cursor_area + engine::area::kStatementKind, sizeof value);
  return value;
}

std::int32_t area_rows_processed(const std::uint8_t* cursor_area) {
  std::int32_t value;
  std::memcpy(&value, cursor_area + engine::area::kRowsProcessed, sizeof value);
  return value;
}

}  // namespace kepla::oracle
