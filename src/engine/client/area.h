// The fixed fields of the caller's logon and cursor areas: what the client
// library writes into them and where. The areas are the caller's memory; the
// library keeps no pointer into them beyond one call, except as the key of
// its registry (registry.h).
//
// Layout (byte offsets):
//   0-1   return code (int16, host order), both kinds
//   2-3   statement kind (int16, host order), cursor area
//   4-7   rows processed (int32, host order), cursor area
//   16-17 cursor number (uint16, little-endian), cursor area; its first byte
//         is never 0 nor 0x20 while the cursor is open
//   18-31 address of the last row fetched, cursor area: the ROWID block
//         split as block >> 8 (uint32 at 18) and block & 0xFF (uint32 at 26),
//         the row in block split as row >> 8 (byte at 24) and row & 0xFF
//         (uint16 at 30), the file (uint16 at 22), all little-endian. Printed
//         with "%6.6lX%2.2lX.%2.2X%2.2X.%4.4X" over (18, 26, 24, 30, 22) this
//         is exactly format_rowid(address).
//   32-39 the registry's token for the area (uint64), both kinds: tells an
//         area the library opened from stale or never-opened memory
#pragma once

#include <cstdint>

#include "engine/rowid.h"

namespace kepla::engine::area {

// Stores code, clamped to the int16 range.
void set_return_code(std::uint8_t* area, int code);
void set_statement_kind(std::uint8_t* cursor_area, int kind);
// Stores rows, clamped to the int32 range.
void set_rows_processed(std::uint8_t* cursor_area, std::int64_t rows);
void set_cursor_number(std::uint8_t* cursor_area, std::uint16_t number);
// Stores address in bytes 18-31 (all zero when address is null). Bytes 16-17
// are left alone.
void set_row_address(std::uint8_t* cursor_area, const RowAddress* address);
// The address stored by set_row_address.
RowAddress row_address(const std::uint8_t* cursor_area);

std::uint64_t token(const std::uint8_t* area);
void set_token(std::uint8_t* area, std::uint64_t token);

}  // namespace kepla::engine::area
