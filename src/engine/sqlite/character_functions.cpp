// ASCII, CHR, INITCAP, INSTR, LENGTH, LOWER, LPAD, LTRIM, RPAD, RTRIM,
// SOUNDEX, SUBSTR, TRANSLATE, UPPER and REPLACE as Oracle's. Texts are
// UTF-8: positions, lengths and pads count characters; ASCII and CHR work
// on code points; the case functions change the letters A to Z only. A NULL
// argument gives NULL (REPLACE: a NULL search or replacement is no text),
// and so does a result of no characters.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dialect/functions.h"
#include "engine/sqlite/function_families.h"
#include "engine/sqlite/function_values.h"

namespace kepla::engine::sqlite {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offsets where the characters of text start, and text's size last.
std::vector<std::size_t> character_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  starts.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!continuation(text[i])) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if (!continuation(c)) ++count;
  return count;
}

// The characters of text, each as its bytes.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  const std::vector<std::size_t> starts = character_starts(text);
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) out.push_back(text.substr(starts[i], starts[i + 1] - starts[i]));
  return out;
}

// A whole number argument, truncated, and held within +-4E18 so that a
// position plus a length cannot overflow; nothing on failure.
std::optional<std::int64_t> whole_argument(sqlite3_context* context, sqlite3_value* value) {
  constexpr std::int64_t kLimit = 4'000'000'000'000'000'000;
  if (sqlite3_value_type(value) == SQLITE_INTEGER)
    return std::clamp<std::int64_t>(sqlite3_value_int64(value), -kLimit, kLimit);
  const std::optional<double> number = number_argument(context, value);
  if (!number) return std::nullopt;
  const double limit = static_cast<double>(kLimit);
  return static_cast<std::int64_t>(std::trunc(std::fmax(std::fmin(*number, limit), -limit)));
}

void ascii(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  TextArgument argument;
  const std::string_view text = argument.read(argv[0]);
  if (text.empty()) return sqlite3_result_null(context);
  const auto first = static_cast<unsigned char>(text[0]);
  std::uint32_t code = first;
  std::size_t more = 0;
  if (first >= 0xF0) code = first & 0x07, more = 3;
  else if (first >= 0xE0) code = first & 0x0F, more = 2;
  else if (first >= 0xC0) code = first & 0x1F, more = 1;
  for (std::size_t i = 1; i <= more && i < text.size(); ++i)
    code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  sqlite3_result_int64(context, code);
}

void chr(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  const std::optional<std::int64_t> code = whole_argument(context, argv[0]);
  if (!code) return;
  if (*code < 0 || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return fail_argument(context, argv[0]);
  const auto c = static_cast<std::uint32_t>(*code);
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  sqlite3_result_text(context, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

enum class Case { kUpper, kLower, kInitial };

void change_case(sqlite3_context* context, sqlite3_value* value, Case to) {
  if (sqlite3_value_type(value) == SQLITE_NULL) return sqlite3_result_null(context);
  TextArgument argument;
  const std::string_view text = argument.read(value);
  if (text.empty()) return sqlite3_result_null(context);
  thread_local std::string out;
  out.resize(text.size());
  bool word_start = true;
  bool zero = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    char c = text[i];
    if (to == Case::kUpper || (to == Case::kInitial && word_start)) {
      if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
    } else if (u >= 'A' && u <= 'Z') {
      c = static_cast<char>(u - 'A' + 'a');
    }
    zero |= u == 0;
    out[i] = c;
    // Words are runs of letters and digits.
    word_start = !(std::isalnum(u) || u >= 0x80);
  }
  if (zero) return result_built_text(context, out);
  result_closed_text(context, out.c_str(), out.size());
}

void upper(sqlite3_context* context, int, sqlite3_value** argv) { change_case(context, argv[0], Case::kUpper); }
void lower(sqlite3_context* context, int, sqlite3_value** argv) { change_case(context, argv[0], Case::kLower); }
void initcap(sqlite3_context* context, int, sqlite3_value** argv) { change_case(context, argv[0], Case::kInitial); }

void length(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  TextArgument argument;
  const std::string_view text = argument.read(argv[0]);
  if (text.empty()) return sqlite3_result_null(context);
  sqlite3_result_int64(context, static_cast<sqlite3_int64>(character_count(text)));
}

// INSTR(text, wanted[, position[, occurrence]]): the character position of
// the occurrence-th appearance of wanted, searching from position (from
// the end, leftwards, when negative); 0 when there is none or position is 0.
// An occurrence below 1 is ORA-01428.
void instr(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  TextArgument text_argument, wanted_argument;
  const std::string_view text = text_argument.read(argv[0]);
  const std::string_view wanted = wanted_argument.read(argv[1]);
  std::int64_t position = 1, occurrence = 1;
  if (argc >= 3) {
    const auto p = whole_argument(context, argv[2]);
    if (!p) return;
    position = *p;
  }
  if (argc == 4) {
    const auto o = whole_argument(context, argv[3]);
    if (!o) return;
    if (*o < 1) return fail_argument(context, argv[3]);
    occurrence = *o;
  }
  if (text.empty() || wanted.empty()) return sqlite3_result_null(context);
  if (position == 0) return sqlite3_result_int64(context, 0);
  const std::vector<std::size_t> starts = character_starts(text);
  const auto count = static_cast<std::int64_t>(starts.size()) - 1;
  auto matches = [&](std::int64_t character) {
    return text.compare(starts[static_cast<std::size_t>(character)], wanted.size(), wanted) == 0;
  };
  if (position > 0) {
    for (std::int64_t c = position - 1; c < count; ++c) {
      if (matches(c) && --occurrence == 0) return sqlite3_result_int64(context, c + 1);
    }
  } else {
    for (std::int64_t c = count + position; c >= 0; --c) {
      if (c < count && matches(c) && --occurrence == 0) return sqlite3_result_int64(context, c + 1);
    }
  }
  sqlite3_result_int64(context, 0);
}

// LPAD and RPAD: text cut or padded with pad (blank by default) to length
// characters, at most the dialect's longest CHAR.
void pad(sqlite3_context* context, int argc, sqlite3_value** argv, bool left) {
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  TextArgument text_argument, pad_argument;
  const std::string_view text = text_argument.read(argv[0]);
  std::optional<std::int64_t> length = whole_argument(context, argv[1]);
  if (!length) return;
  const std::string_view padding = argc == 3 ? pad_argument.read(argv[2]) : std::string_view(" ");
  if (*length < 1 || text.empty() || padding.empty()) return sqlite3_result_null(context);
  *length = std::min<std::int64_t>(*length, dialect::kLongestChar);
  const std::vector<std::size_t> starts = character_starts(text);
  const auto have = static_cast<std::int64_t>(starts.size()) - 1;
  if (have >= *length) return result_text(context, text.substr(0, starts[static_cast<std::size_t>(*length)]));
  const std::vector<std::string_view> pad_characters = characters(padding);
  std::string fill;
  for (std::int64_t i = 0; i < *length - have; ++i) fill += pad_characters[static_cast<std::size_t>(i) % pad_characters.size()];
  result_text(context, left ? fill + std::string(text) : std::string(text) + fill);
}

void lpad(sqlite3_context* context, int argc, sqlite3_value** argv) { pad(context, argc, argv, true); }
void rpad(sqlite3_context* context, int argc, sqlite3_value** argv) { pad(context, argc, argv, false); }

// LTRIM and RTRIM: text without the characters of set (a blank by
// default) at its start or end.
void trim(sqlite3_context* context, int argc, sqlite3_value** argv, bool left) {
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  TextArgument text_argument, set_argument;
  const std::string_view text = text_argument.read(argv[0]);
  const std::string_view set = argc == 2 ? set_argument.read(argv[1]) : std::string_view(" ");
  if (text.empty() || set.empty()) return sqlite3_result_null(context);
  const std::vector<std::string_view> set_characters = characters(set);
  auto in_set = [&](std::string_view c) {
    for (std::string_view s : set_characters)
      if (s == c) return true;
    return false;
  };
  const std::vector<std::string_view> chars = characters(text);
  std::size_t begin = 0, end = chars.size();
  if (left) while (begin < end && in_set(chars[begin])) ++begin;
  else while (end > begin && in_set(chars[end - 1])) --end;
  if (begin == end) return sqlite3_result_null(context);
  const std::size_t from = static_cast<std::size_t>(chars[begin].data() - text.data());
  const std::size_t to = static_cast<std::size_t>(chars[end - 1].data() + chars[end - 1].size() - text.data());
  result_text(context, text.substr(from, to - from));
}

void ltrim(sqlite3_context* context, int argc, sqlite3_value** argv) { trim(context, argc, argv, true); }
void rtrim(sqlite3_context* context, int argc, sqlite3_value** argv) { trim(context, argc, argv, false); }

// SOUNDEX: the first letter, then the codes of the consonants that follow
// (vowels, H, W and Y dropped; letters of one code side by side, or apart
// only by H or W, coded once), padded with zeros to four characters.
void soundex(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  TextArgument argument;
  const std::string_view text = argument.read(argv[0]);
  //                                         ABCDEFGHIJKLMNOPQRSTUVWXYZ
  constexpr std::string_view kCodes = "01230120022455012623010202";
  std::string out;
  char previous = 0;
  for (const char raw : text) {
    const auto u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(raw)));
    if (u < 'A' || u > 'Z') continue;
    const char code = kCodes[u - 'A'];
    if (out.empty()) {
      out += static_cast<char>(u);
      previous = code;
      continue;
    }
    if (u == 'H' || u == 'W') continue;
    if (code != '0' && code != previous) out += code;
    previous = code;
    if (out.size() == 4) break;
  }
  if (out.empty()) return sqlite3_result_null(context);
  out.resize(4, '0');
  result_text(context, out);
}

// SUBSTR(text, position[, length]): position 0 is 1, a negative one counts
// from the end; a length below 1 gives NULL.
void substr(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  TextArgument argument;
  const std::string_view text = argument.read(argv[0]);
  std::optional<std::int64_t> position = whole_argument(context, argv[1]);
  if (!position) return;
  const auto characters_in = static_cast<std::int64_t>(character_count(text));
  std::int64_t length = characters_in;
  if (argc == 3) {
    const std::optional<std::int64_t> given = whole_argument(context, argv[2]);
    if (!given) return;
    length = *given;
  }
  if (*position == 0) *position = 1;
  if (*position < 0) *position += characters_in + 1;
  if (*position < 1 || *position > characters_in || length < 1) return sqlite3_result_null(context);
  // Byte offsets of the first character and of the one after the last: in
  // a text of single bytes, the positions themselves.
  std::size_t begin = text.size(), end = text.size();
  if (characters_in == static_cast<std::int64_t>(text.size())) {
    begin = static_cast<std::size_t>(*position - 1);
    end = static_cast<std::size_t>(std::min<std::int64_t>(characters_in, *position - 1 + length));
  } else {
    std::int64_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (continuation(text[i])) continue;
      ++character;
      if (character == *position) begin = i;
      if (character == *position + length) {
        end = i;
        break;
      }
    }
  }
  result_text(context, text.substr(begin, end - begin));
}

// TRANSLATE(text, from, to): each character of from in text becomes the
// character of to at its place, or is removed when to is shorter.
void translate(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  TextArgument text_argument, from_argument, to_argument;
  const std::vector<std::string_view> text = characters(text_argument.read(argv[0]));
  const std::vector<std::string_view> from = characters(from_argument.read(argv[1]));
  const std::vector<std::string_view> to = characters(to_argument.read(argv[2]));
  std::string out;
  for (std::string_view c : text) {
    std::size_t k = 0;
    while (k < from.size() && from[k] != c) ++k;
    if (k == from.size()) out += c;
    else if (k < to.size()) out += to[k];
  }
  result_text(context, out);
}

// REPLACE(text, search[, replacement]): every search in text replaced
// (removed without a replacement); a NULL or empty search leaves text.
void replace(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  TextArgument text_argument, search_argument, replacement_argument;
  const std::string_view text = text_argument.read(argv[0]);
  const std::string_view search =
      sqlite3_value_type(argv[1]) == SQLITE_NULL ? std::string_view() : search_argument.read(argv[1]);
  const std::string_view replacement = argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL
                                           ? replacement_argument.read(argv[2])
                                           : std::string_view();
  if (search.empty()) return result_text(context, text);
  std::string out;
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(search, at)) != std::string_view::npos; at = found + search.size()) {
    out += text.substr(at, found - at);
    out += replacement;
  }
  out += text.substr(at);
  result_text(context, out);
}

constexpr std::array<SqlFunction, 23> kFunctions = {{
    {"kepla_ascii", 1, true, ascii, nullptr, nullptr},
    {"kepla_chr", 1, true, chr, nullptr, nullptr},
    {"kepla_initcap", 1, true, initcap, nullptr, nullptr},
    {"kepla_instr", 2, true, instr, nullptr, nullptr},
    {"kepla_instr", 3, true, instr, nullptr, nullptr},
    {"kepla_instr", 4, true, instr, nullptr, nullptr},
    {"kepla_length", 1, true, length, nullptr, nullptr},
    {"kepla_lower", 1, true, lower, nullptr, nullptr},
    {"kepla_lpad", 2, true, lpad, nullptr, nullptr},
    {"kepla_lpad", 3, true, lpad, nullptr, nullptr},
    {"kepla_ltrim", 1, true, ltrim, nullptr, nullptr},
    {"kepla_ltrim", 2, true, ltrim, nullptr, nullptr},
    {"kepla_rpad", 2, true, rpad, nullptr, nullptr},
    {"kepla_rpad", 3, true, rpad, nullptr, nullptr},
    {"kepla_rtrim", 1, true, rtrim, nullptr, nullptr},
    {"kepla_rtrim", 2, true, rtrim, nullptr, nullptr},
    {"kepla_soundex", 1, true, soundex, nullptr, nullptr},
    {"kepla_substr", 2, true, substr, nullptr, nullptr},
    {"kepla_substr", 3, true, substr, nullptr, nullptr},
    {"kepla_translate", 3, true, translate, nullptr, nullptr},
    {"kepla_upper", 1, true, upper, nullptr, nullptr},
    {"kepla_replace", 2, true, replace, nullptr, nullptr},
    {"kepla_replace", 3, true, replace, nullptr, nullptr},
}};

}  // namespace

std::span<const SqlFunction> character_functions() { return kFunctions; }

}  // namespace kepla::engine::sqlite
