// Row addresses (ROWIDs): the 18-character text form "BBBBBBBB.RRRR.FFFF"
// (hexadecimal block, row in block and file, upper case) and its parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kepla::engine {

struct RowAddress {
  std::uint32_t block = 0;
  std::uint16_t row = 0;
  std::uint16_t file = 0;
  friend bool operator==(const RowAddress&, const RowAddress&) = default;
};

// "0000000E.000A.0007" for block 14, row 10, file 7.
std::string format_rowid(RowAddress address);

// The address a ROWID text names (case-insensitive hexadecimal, blanks
// around it ignored); nothing when the text is not of that form.
std::optional<RowAddress> parse_rowid(std::string_view text);

}  // namespace kepla::engine
