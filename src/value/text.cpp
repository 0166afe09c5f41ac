/*
 * Trims blanks and upper-cases texts byte by byte; only the space character counts as blank, so
 * tabs and line ends stay.
 */
#include "value/text.h"

namespace kepla::value {

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Without this return, npos would reach substr as a start position and throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string trim_right(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1));
}

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // Bytes outside a to z pass unchanged, so the length stays the same.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace kepla::value
