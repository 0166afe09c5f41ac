/*
 * Asks for placeholder values in windows of up to ten fields and remembers them by name.
 * ask_placeholder_values sizes statement.values, runs ask_some for each block, and passes the
 * values to keep_value only when no block was left with Esc. ask_some fills its fields beforehand
 * from given_value, which reads the same global array keep_value writes.
 */
#include "sql/placeholder_form.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/window.h"
#include "lists/working_variable.h"
#include "screen/form.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::sql {

using value::Value;

namespace {

constexpr std::size_t kFieldsAtOnce = 10;
constexpr int kTop = 4;
constexpr int kLeft = 8;
constexpr int kRight = 72;
constexpr int kNameCol = 10;
constexpr int kNameWidth = 20;
constexpr int kFieldCol = 32;
constexpr char kFieldMask[] = "@S38";

// The values given in this run, by placeholder name: a program-wide array
// of pairs (name, value).
constexpr std::string_view kGivenName = "SQL_BINDS";

// Creates the array at first use, and replaces a variable of that name that is no array. The
// reference is to the stored array itself, so an element must not be held across the push_back in
// keep_value, which may move them.
value::ArrayData& given_values() {
  value::Variables& variables = value::program_variables();
  Value* given = variables.find(kGivenName);
  if (!given || !given->is_array()) {
    given = &variables.declare_global(kGivenName, Value(value::make_array(0)));
  }
  return *given->array();
}

std::string given_value(std::string_view name) {
  for (const Value& pair : given_values()) {
    if ((*pair.array())[0].text_or_empty() == name) {
      return std::string((*pair.array())[1].text_or_empty());
    }
  }
  return {};
}

void keep_value(const std::string& name, const std::string& text) {
  for (Value& pair : given_values()) {
    if ((*pair.array())[0].text_or_empty() == name) {
      (*pair.array())[1] = Value(text);
      return;
    }
  }
  Value pair(value::make_array(2));
  (*pair.array())[0] = Value(name);
  (*pair.array())[1] = Value(text);
  given_values().push_back(std::move(pair));
}

// One form for placeholders [first, first + count): false on Esc.
bool ask_some(BoundStatement& statement, std::size_t first, std::size_t count) {
  // Ten fields take rows 5 to 14, and the frame closes at 4 + 10 + 1 = 15.
  const int bottom = kTop + static_cast<int>(count) + 1;
  frame::draw_window(kTop, kLeft, bottom, kRight, lists::variable_text("P_COLAWIND"),
                     screen::kSingleLine);
  frame::window_title(kTop, kLeft + 2, "Values to bind, Enter on the last runs",
                      screen::kSingleLine);
  // Sized once: the fields are handed out one by one and read only after read_form, so the vector
  // must not grow in between.
  std::vector<Value> fields(count);
  for (std::size_t k = 0; k < count; ++k) {
    const int row = kTop + 1 + static_cast<int>(k);
    const std::string& name = statement.placeholders[first + k].name;
    // Cut to 20 characters, the name ends at column 29 at the latest, clear of the field at 32.
    screen::say(row, kNameCol, (":" + name).substr(0, kNameWidth));
    std::string start = given_value(name);
    // The padding gives the field room for kValueWidth characters, however short the remembered
    // value; trim_right takes it off again.
    start.resize(kValueWidth, ' ');
    fields[k] = Value(start);
  }
  screen::set_colour(lists::variable_text("P_COLWINP"));
  for (std::size_t k = 0; k < count; ++k) {
    screen::form_field(kTop + 1 + static_cast<int>(k), kFieldCol, fields[k], kFieldMask);
  }
  screen::read_form();
  if (screen::last_key() == screen::kEsc) return false;
  for (std::size_t k = 0; k < count; ++k) {
    statement.values[first + k] = value::trim_right(fields[k].text_or_empty());
  }
  return true;
}

}  // namespace

bool ask_placeholder_values(BoundStatement& statement) {
  const screen::ScreenImage saved = screen::save_screen();
  const std::string colour = screen::set_colour();
  const std::size_t total = statement.placeholders.size();
  statement.values.assign(total, std::string());
  bool given = true;
  // For 23 placeholders the blocks start at 0, 10 and 20 and hold 10, 10 and 3. Without
  // placeholders no form appears and the result is true.
  for (std::size_t first = 0; given && first < total; first += kFieldsAtOnce) {
    given = ask_some(statement, first, std::min(kFieldsAtOnce, total - first));
    // Put back after each block, or a shorter last window would leave the lower rows of the one
    // before it showing.
    screen::restore_screen(saved);
  }
  if (given) {
    for (std::size_t k = 0; k < total; ++k) {
      // When a name occurs twice in the list, the later value is the one remembered.
      keep_value(statement.placeholders[k].name, statement.values[k]);
    }
  }
  screen::set_colour(colour);
  return given;
}

}  // namespace kepla::sql
