#include "engine/client/area.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "access/oracle.h"

namespace kepla::engine {
namespace {

// How the access layer prints the row address of a cursor area.
std::string printed_rowid(const std::uint8_t* area) {
  auto u32 = [&](int at) {
    std::uint32_t v;
    std::memcpy(&v, area + at, 4);
    return static_cast<unsigned long>(v);
  };
  auto u16 = [&](int at) {
    std::uint16_t v;
    std::memcpy(&v, area + at, 2);
    return static_cast<unsigned>(v);
  };
  char text[64];
  std::snprintf(text, sizeof text, "%6.6lX%2.2lX.%2.2X%2.2X.%4.4X", u32(18), u32(26),
                static_cast<unsigned>(area[24]), u16(30), u16(22));
  return text;
}

TEST(Area, RowAddressPrintsAsItsRowid) {
  const RowAddress addresses[] = {
      {14, 10, 7},           {0, 0, 0},          {0xFFFFFFFF, 0xFFFF, 0xFFFF},
      {0x12345678, 0xABCD, 0x0102}, {0x100, 0x100, 1}, {0xFF, 0xFF, 0xFFFF},
  };
  for (const RowAddress& address : addresses) {
    std::uint8_t cursor_area[oracle::kCursorAreaSize] = {};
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
  area::set_return_code(cursor_area, -100000);
  EXPECT_EQ(oracle::area_return_code(cursor_area), -32768);
}

}  // namespace
}  // namespace kepla::engine
