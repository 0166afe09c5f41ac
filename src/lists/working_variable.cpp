/*
 * Looks up program variables by name; the two text readers give an empty text where something is
 * missing, while working_variable creates the variable.
 */
#include "lists/working_variable.h"

namespace kepla::lists {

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
  // Position 0 is refused before pos - 1 is formed, which would wrap round to a huge unsigned
  // index.
  if (!v || !v->is_array() || !v->array() || pos < 1 || pos > v->array()->size()) return {};
  return std::string((*v->array())[pos - 1].text_or_empty());
}

}  // namespace kepla::lists
