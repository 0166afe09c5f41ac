// How the access layer prints the row address of a cursor area (O_ROWID),
// written out here so that the engine's tests can check that the address
// it leaves there prints as the row's ROWID.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace kepla::engine::test_support {

inline std::string printed_rowid(const std::uint8_t* area) {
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

}  // namespace kepla::engine::test_support
