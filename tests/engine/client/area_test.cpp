/*
 * Checks that what the engine writes into a cursor area reads back correctly. A row address set
 * there must come out both as the same address and as its printed rowid, and the fixed fields are
 * read with the access layer's own functions. Each test starts from a zeroed area.
 */
#include "engine/client/area.h"

#include <gtest/gtest.h>

#include "access/oracle.h"
#include "engine/client/printed_rowid.h"

namespace kepla::engine {
namespace {

using test_support::printed_rowid;

TEST(Area, RowAddressPrintsAsItsRowid) {
  const RowAddress addresses[] = {
      {14, 10, 7},           {0, 0, 0},          {0xFFFFFFFF, 0xFFFF, 0xFFFF},
      {0x12345678, 0xABCD, 0x0102}, {0x100, 0x100, 1}, {0xFF, 0xFF, 0xFFFF},
  };
  for (const RowAddress& address : addresses) {
    std::uint8_t cursor_area[oracle::kCursorAreaSize] = {};
    // Stored low byte first: 0x01 at 16, 0x41 at 17.
    area::set_cursor_number(cursor_area, 0x4101);
    area::set_row_address(cursor_area, &address);
    EXPECT_EQ(printed_rowid(cursor_area), format_rowid(address));
    EXPECT_EQ(area::row_address(cursor_area), address);
    EXPECT_EQ(cursor_area[16], 0x01);  // the cursor's own bytes stay
    EXPECT_EQ(cursor_area[17], 0x41);
  }
}

TEST(Area, FixedFieldsReadBack) {
  std::uint8_t cursor_area[oracle::kCursorAreaSize] = {};
  area::set_return_code(cursor_area, -942);
  area::set_statement_kind(cursor_area, 4);
  area::set_rows_processed(cursor_area, 123456);
  EXPECT_EQ(oracle::area_return_code(cursor_area), -942);
  EXPECT_EQ(oracle::area_statement_kind(cursor_area), 4);
  EXPECT_EQ(oracle::area_rows_processed(cursor_area), 123456);
  // A code too low for 16 bits stops at -32768; wrapped, it would read as 31072.
  area::set_return_code(cursor_area, -100000);
  EXPECT_EQ(oracle::area_return_code(cursor_area), -32768);
}

}  // namespace
}  // namespace kepla::engine
