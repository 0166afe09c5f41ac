/*
 * Writes and reads the fixed-width ROWID text, so that a formatted address parses back to the same
 * address. Because the fields are zero-padded upper-case hexadecimal, comparing two formatted
 * texts byte by byte orders them by block, then row, then file.
 */
#include "engine/rowid.h"

#include <cctype>
#include <cstdio>

#include "engine/text_values.h"

namespace kepla::engine {

std::string format_rowid(RowAddress address) {
  char text[32];
  std::snprintf(text, sizeof text, "%08X.%04X.%04X", static_cast<unsigned>(address.block),
                static_cast<unsigned>(address.row), static_cast<unsigned>(address.file));
  return text;
}

namespace {

// Does not check for overflow: parse_rowid passes at most eight digits, which just fill 32 bits.
std::optional<std::uint32_t> hex(std::string_view digits) {
  std::uint32_t v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

}  // namespace

std::optional<RowAddress> parse_rowid(std::string_view text) {
  text = without_blanks(text);
  if (text.size() != 18 || text[8] != '.' || text[13] != '.') return std::nullopt;
  auto block = hex(text.substr(0, 8));
  auto row = hex(text.substr(9, 4));
  auto file = hex(text.substr(14, 4));
  if (!block || !row || !file) return std::nullopt;
  return RowAddress{*block, static_cast<std::uint16_t>(*row), static_cast<std::uint16_t>(*file)};
}

}  // namespace kepla::engine
