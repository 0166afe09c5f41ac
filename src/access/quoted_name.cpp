/*
 * Turns listed names into text that survives the later rewriting of a statement's quotes, and does
 * that rewriting. quoted_name wraps a name in kNameQuote and emits no plain double quote;
 * to_server_quotes must then run once on the finished statement, as a second pass would make the
 * identifiers' quotes single. plain_name tests for names that need no wrapping.
 */
#include "access/quoted_name.h"

#include <algorithm>
#include <string>

namespace kepla::access {

namespace {

std::string_view trimmed(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

// Characters, counting each UTF-8 sequence as one.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::optional<std::string> quoted_name(std::string_view name) {
  name = trimmed(name);
  if (name.empty() || characters(name) > kLongestName || name.ends_with(kCutMark)) return std::nullopt;
  std::string out(1, kNameQuote);
  for (char c : name) {
    // This range includes kNameQuote itself (0x1f), so a name cannot end its own quoting. The cast
    // keeps UTF-8 bytes from 0x80 up from comparing as negative where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return std::nullopt;
    // A double quote inside the name is written twice, as the server reads
    // it inside a quoted identifier.
    if (c == '"') out += std::string(2, kNameQuote);
    else out += c;
  }
  out += kNameQuote;
  return out;
}

bool plain_name(std::string_view name) {
  name = trimmed(name);
  // Bytes can stand for characters here, since the tests below pass ASCII only.
  if (name.empty() || name.size() > kLongestName) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name.front())) return false;
  return std::all_of(name.begin(), name.end(), [&letter](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
  });
}

std::optional<std::string> quoted_name(std::string_view owner, std::string_view name) {
  std::optional<std::string> o = quoted_name(owner), n = quoted_name(name);
  if (!o || !n) return std::nullopt;
  return *o + "." + *n;
}

void to_server_quotes(char* statement, std::size_t size) {
  // In the reverse order the identifiers' new double quotes would become single ones too.
  std::replace(statement, statement + size, '"', '\'');
  std::replace(statement, statement + size, kNameQuote, '"');
}

}  // namespace kepla::access
