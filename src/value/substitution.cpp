/*
 * Expands variable references in statement templates in one left-to-right pass, and builds quoted
 * literals by doubling the quotes inside a value.
 */
#include "value/substitution.h"

#include <cctype>

namespace kepla::value {

namespace {

bool starts_name(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool continues_name(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

std::string substitute(std::string_view text, const value::Variables& variables) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&' || i + 1 >= text.size() || !starts_name(text[i + 1])) {
      out += text[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && continues_name(text[end])) ++end;
    // The whole run is taken as the name even past 10 characters; the lookup shortens it, so no
    // tail is left in the output.
    std::string_view name = text.substr(i + 1, end - i - 1);
    if (end < text.size() && text[end] == '.') ++end;
    const value::Value* v = variables.find(name);
    if (v && v->is_text()) {
      out += v->text();
    } else {
      // Copies the reference from its "&" through any "." already consumed, so nothing is lost.
      out.append(text.substr(i, end - i));
    }
    i = end;
  }
  return out;
}

std::string quoted_literal(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    // O'Brien becomes "O''Brien" between the outer quotes.
    if (c == '"' || c == '\'') out += c;
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace kepla::value
