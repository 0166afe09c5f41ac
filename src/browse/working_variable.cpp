/*
 * Looks each name up afresh in the program's variables and keeps nothing between calls. The two
 * text readers never create a variable and return copies, which outlive the scope they read. The
 * text rules count only the space character as blank, so a tab or line end is content.
 */
#include "browse/working_variable.h"

namespace kepla::browse {

value::Value& working_variable(std::string_view name) {
  value::Variables& variables = value::program_variables();
  if (value::Value* existing = variables.find(name)) return *existing;
  return variables.declare(name);
}

std::string variable_text(std::string_view name) {
  const value::Value* v = value::program_variables().find(name);
  return v ? std::string(v->text_or_empty()) : std::string();
}

std::string element_text(std::string_view name, std::size_t pos) {
  const value::Value* v = value::program_variables().find(name);
  // The test for pos below 1 must precede pos - 1, which is unsigned and would wrap at 0.
  if (!v || !v->is_array() || !v->array() || pos < 1 || pos > v->array()->size()) return {};
  return std::string((*v->array())[pos - 1].text_or_empty());
}

std::string trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string right_trimmed(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1));
}

bool all_blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace kepla::browse
