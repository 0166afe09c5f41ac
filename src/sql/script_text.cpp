#include "sql/script_text.h"

#include <algorithm>
#include <cctype>

namespace kepla::sql {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters a placeholder's name or number is made of, as the
// engine's tokenizer reads them.
bool is_name_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

std::string trimmed(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && is_blank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && is_blank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// Where the literal, quoted name or comment that begins at i ends (the
// position after it, or the end of text when it is not closed); i itself
// when none begins there. A doubled quote inside a literal or name is
// part of it.
std::size_t past_quoted(std::string_view text, std::size_t i) {
  const char c = text[i];
  if (c == '\'' || c == '"') {
    for (std::size_t j = i + 1; j < text.size(); ++j) {
      if (text[j] != c) continue;
      if (j + 1 < text.size() && text[j + 1] == c) {
        ++j;
        continue;
      }
      return j + 1;
    }
    return text.size();
  }
  if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
    const std::size_t end = text.find('\n', i);
    return end == std::string_view::npos ? text.size() : end;
  }
  if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
    const std::size_t end = text.find("*/", i + 2);
    return end == std::string_view::npos ? text.size() : end + 2;
  }
  return i;
}

// Whether text holds anything but blanks and comments.
bool has_code(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (is_blank(c)) {
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') return true;
    const std::size_t past = past_quoted(text, i);
    if (past == i) return true;
    i = past;
  }
  return false;
}

// Where the text's last line begins when it holds a "/" alone (blanks
// aside) and that "/" is no part of a literal or comment: npos otherwise.
std::size_t closing_slash_line(std::string_view text, std::size_t code_end) {
  const std::size_t line = text.rfind('\n');
  const std::size_t begin = line == std::string_view::npos ? 0 : line + 1;
  if (begin < code_end || trimmed(text.substr(begin)) != "/") return std::string_view::npos;
  return begin;
}

// Whether the word at [begin, end) of text is `word` in any case.
bool is_word(std::string_view text, std::size_t begin, std::size_t end, std::string_view word) {
  if (end - begin != word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (std::toupper(static_cast<unsigned char>(text[begin + k])) != word[k]) return false;
  }
  return true;
}

}  // namespace

std::string without_passwords(std::string_view statement) {
  // The words, quoted names and literals outside comments, as [begin, end).
  struct Piece {
    std::size_t begin;
    std::size_t end;
    bool word;
  };
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < statement.size();) {
    const char c = statement[i];
    const std::size_t past = past_quoted(statement, i);
    if (past != i) {
      if (c == '\'' || c == '"') pieces.push_back({i, past, false});
      i = past;
      continue;
    }
    if (!is_name_char(c)) {
      pieces.push_back({i, i + 1, false});
      if (is_blank(c)) pieces.pop_back();
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < statement.size() && is_name_char(statement[j])) ++j;
    pieces.push_back({i, j, true});
    i = j;
  }
  std::string out;
  std::size_t copied = 0;
  auto is = [&](std::size_t k, std::string_view word) {
    return k < pieces.size() && pieces[k].word &&
           is_word(statement, pieces[k].begin, pieces[k].end, word);
  };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    // IDENTIFIED BY takes a word, a quoted name or a literal; PASSWORD a
    // literal only (a word after it is a keyword: PASSWORD NULL).
    std::size_t at = 0;
    if (is(k, "IDENTIFIED") && is(k + 1, "BY")) {
      at = k + 2;
    } else if (is(k, "PASSWORD")) {
      at = k + 1;
    } else {
      continue;
    }
    if (at >= pieces.size()) break;
    const Piece& password = pieces[at];
    const char first = statement[password.begin];
    const bool literal = !password.word && first == '\'';
    const bool taken = literal || (at == k + 2 && (password.word || first == '"'));
    if (!taken) continue;
    out.append(statement.substr(copied, password.begin - copied));
    copied = password.end;
    k = at;
  }
  out.append(statement.substr(copied));
  return out;
}

std::vector<std::string> split_statements(std::string_view text) {
  std::vector<std::string> statements;
  auto add = [&](std::string_view piece) {
    if (has_code(piece)) statements.push_back(trimmed(piece));
  };
  std::size_t start = 0;
  std::size_t code_end = 0;  // the end of the last literal or comment
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t past = past_quoted(text, i);
    if (past != i) {
      i = past;
      code_end = past;
      continue;
    }
    if (text[i] == ';') {
      add(text.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  std::string_view rest = text.substr(start);
  const std::size_t slash = closing_slash_line(text, std::max(code_end, start));
  if (slash != std::string_view::npos) rest = text.substr(start, slash - start);
  add(rest);
  return statements;
}

std::vector<Placeholder> placeholders_of(std::string_view statement) {
  std::vector<Placeholder> found;
  bool all_numbers = true;
  for (std::size_t i = 0; i < statement.size();) {
    const std::size_t past = past_quoted(statement, i);
    if (past != i) {
      i = past;
      continue;
    }
    if (statement[i] == ':' && i + 1 < statement.size() && statement[i + 1] == ':') {
      i += 2;
      continue;
    }
    if (statement[i] != ':' || i + 1 >= statement.size() || !is_name_char(statement[i + 1])) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < statement.size() && is_name_char(statement[j])) ++j;
    std::string name(statement.substr(i + 1, j - i - 1));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    i = j;
    int number = 0;
    bool digits = true;
    for (char c : name) {
      if (!std::isdigit(static_cast<unsigned char>(c))) {
        digits = false;
        break;
      }
      number = std::min(number * 10 + (c - '0'), 1'000'000);
    }
    all_numbers = all_numbers && digits;
    if (digits) name = std::to_string(number);
    const bool seen = std::any_of(found.begin(), found.end(),
                                  [&](const Placeholder& p) { return p.name == name; });
    if (!seen) found.push_back({name, digits ? number : 0});
  }
  if (all_numbers) {
    std::sort(found.begin(), found.end(),
              [](const Placeholder& a, const Placeholder& b) { return a.number < b.number; });
  } else {
    for (std::size_t k = 0; k < found.size(); ++k) found[k].number = static_cast<int>(k + 1);
  }
  return found;
}

}  // namespace kepla::sql
