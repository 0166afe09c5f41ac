#include "tables/table_create.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "access/control.h"
#include "access/logon.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/window.h"
#include "lists/audit_list.h"
#include "lists/list_query.h"
#include "lists/working_variable.h"
#include "screen/choice_list.h"
#include "screen/form.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::tables {

using lists::insert_listed_object;
using lists::variable_text;
using value::blanks;
using value::Value;

namespace {

constexpr int kFirstFieldRow = 9;
constexpr int kLastFieldRow = 18;
constexpr int kNameWidth = 30;
constexpr int kInvalidName = -5;

// The variables of the form.
struct CreateForm {
  Value& T_TABLE;
  Value& T_FIELD;
  Value& T_TYPE;
  Value& T_INT;
  Value& T_MANT;
  Value& T_NULL;
  Value& T_FLDEF;
  Value& T_SPACE;
  Value& T_ROW;
  Value& T_ELEM;
};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The numeric value of a digits field; blanks are 0.
long digits_value(std::string_view text) { return std::strtol(value::trim(text).c_str(), nullptr, 10); }

void draw_form() {
  frame::draw_window(4, 20, 20, 60, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(4, 34, "Add Table", screen::kSingleLine);
  screen::say(5, 21, "Table:");
  screen::say(6, 21, "Field");
  screen::say(6, 35, "Type");
  screen::say(6, 40, "Length");
  screen::say(6, 50, "Null (Y/N)");
  screen::draw_box(7, 21, 7, 25, screen::kSingleLine);
  screen::draw_box(7, 35, 7, 38, screen::kSingleLine);
  screen::draw_box(7, 40, 7, 45, screen::kSingleLine);
  screen::draw_box(7, 50, 7, 59, screen::kSingleLine);
  screen::say(19, 21, "Space:");
}

// One field row as typed: the values of T_FIELD, T_TYPE, T_INT, T_MANT
// and T_NULL when it was accepted.
struct FieldRow {
  Value name, type, length, decimals, nullable;
};

void reset_row(CreateForm& f) {
  f.T_FIELD = Value(blanks(kNameWidth));
  f.T_TYPE = Value(blanks(1));
  f.T_INT = Value(blanks(4));
  f.T_MANT = Value(blanks(4));
  f.T_NULL = Value("Y");
}

void load_row(CreateForm& f, const FieldRow& r) {
  f.T_FIELD = r.name;
  f.T_TYPE = r.type;
  f.T_INT = r.length;
  f.T_MANT = r.decimals;
  f.T_NULL = r.nullable;
}

FieldRow typed_row(const CreateForm& f) {
  return {f.T_FIELD, f.T_TYPE, f.T_INT, f.T_MANT, f.T_NULL};
}

// The table name's field: a name that is no plain name is refused when it
// is entered, and the cursor stays there for correction.
void read_table_name(CreateForm& f) {
  screen::form_field(
      5, 28, f.T_TABLE, std::string(kNameWidth, '!'),
      [&f] {
        if (is_plain_name(f.T_TABLE.text_or_empty())) return true;
        access::O_ERRWRITE(kInvalidName, "Invalid Table Name");
        frame::KEP_ERROR();
        return false;
      },
      false, screen::FieldEnd::stay);
  screen::read_form();
}

// How one field row ended.
enum class RowEnd { accepted, escaped, removed };

// Reads the field row at T_ROW from the variables as they stand. A name
// that is no plain name is refused and the row asked again with what was
// typed; a row kept from an earlier pass whose name is blanked is removed.
RowEnd read_row(CreateForm& f, bool kept) {
  const auto type_is_valid = [&f] {
    const std::string& t = f.T_TYPE.text();
    return t == "C" || t == "D" || t == "N" || t == "L";
  };
  for (;;) {
    const int row = static_cast<int>(f.T_ROW.number());
    // A name typed past its 30 positions stays in its field rather than
    // running on into the type and the null flag.
    screen::form_field(row, 21, f.T_FIELD, "@S10", {}, false, screen::FieldEnd::stay);
    screen::form_field(row, 36, f.T_TYPE, "!", type_is_valid);
    screen::read_form();
    if (screen::last_key() == screen::kEsc) return RowEnd::escaped;
    const std::string type(f.T_TYPE.text_or_empty());
    if (type != "D" && type != "L") {
      screen::form_field(row, 40, f.T_INT, "9999");
      if (type != "C") {
        screen::say(row, 44, ",");
        screen::form_field(row, 45, f.T_MANT, "9999");
      }
      screen::read_form();
    }
    screen::form_field(row, 55, f.T_NULL, "Y");
    screen::read_form();
    if (screen::last_key() == screen::kEsc) return RowEnd::escaped;
    if (kept && value::is_blank(f.T_FIELD.text_or_empty())) return RowEnd::removed;
    if (is_plain_name(f.T_FIELD.text_or_empty())) return RowEnd::accepted;
    access::O_ERRWRITE(kInvalidName, "Invalid Field Name");
    frame::KEP_ERROR();
  }
}

// Moves T_ROW on to the next screen row, scrolling the rows up at the end.
void next_screen_row(CreateForm& f) {
  f.T_ROW = Value(f.T_ROW.number() + 1);
  if (f.T_ROW.number() > kLastFieldRow) {
    screen::scroll_region(kFirstFieldRow, 21, kLastFieldRow, 59, 1);
    f.T_ROW = Value(kLastFieldRow);
  }
}

// Shows a kept row at screen row `row` as its fields show it, without
// reading it.
void show_row(CreateForm& f, const FieldRow& r, int row) {
  load_row(f, r);
  screen::form_field(row, 21, f.T_FIELD, "@S10");
  screen::form_field(row, 36, f.T_TYPE, "!");
  const std::string type(f.T_TYPE.text_or_empty());
  if (type != "D" && type != "L") {
    screen::form_field(row, 40, f.T_INT, "9999");
    if (type != "C") {
      screen::say(row, 44, ",");
      screen::form_field(row, 45, f.T_MANT, "9999");
    }
  }
  screen::form_field(row, 55, f.T_NULL, "Y");
  screen::reset_form();
}

// Shows the kept rows that fit on rows 9 to 18.
void show_rows(CreateForm& f, const std::vector<FieldRow>& rows) {
  const std::size_t shown = std::min<std::size_t>(rows.size(), kLastFieldRow - kFirstFieldRow + 1);
  for (std::size_t i = 0; i < shown; ++i)
    show_row(f, rows[i], kFirstFieldRow + static_cast<int>(i));
  reset_row(f);
}

// The field rows: first the rows kept from an earlier pass, each asked
// again as it was typed (Esc keeps it and every later one and ends the
// rows), then new rows until Esc. T_FLDEF is made from the rows again.
void read_field_rows(CreateForm& f, std::vector<FieldRow>& rows) {
  f.T_ROW = Value(kFirstFieldRow);
  bool escaped = false;
  for (std::size_t i = 0; i < rows.size();) {
    load_row(f, rows[i]);
    const RowEnd end = read_row(f, true);
    if (end == RowEnd::removed) {
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
      screen::scroll_region(static_cast<int>(f.T_ROW.number()), 21, kLastFieldRow, 59, 1);
      continue;
    }
    rows[i] = typed_row(f);
    ++i;
    if (end == RowEnd::escaped) {
      escaped = true;
      break;
    }
    next_screen_row(f);
  }
  reset_row(f);
  while (!escaped && read_row(f, false) == RowEnd::accepted) {
    rows.push_back(typed_row(f));
    reset_row(f);
    next_screen_row(f);
  }
  f.T_FLDEF = Value();
  for (const FieldRow& r : rows) {
    const std::string definition =
        field_definition(r.name.text_or_empty(), r.type.text_or_empty(), r.length.text_or_empty(),
                         r.decimals.text_or_empty(), r.nullable.text_or_empty());
    f.T_FLDEF = Value(f.T_FLDEF.is_text() ? f.T_FLDEF.text() + "," + definition : definition);
  }
}

// True when the list holds an item the pick list can show.
bool has_items(const Value& list) {
  return list.is_array() && list.array() && !list.array()->empty() &&
         list.array()->front().is_text() && !list.array()->front().text().empty();
}

// The space chooser: runs until a space is chosen. With no space listed
// there is nothing to choose and the space stays blank.
void choose_space(CreateForm& f) {
  const Value* spaces = value::program_variables().find("A_SNAME");
  if (!spaces || !has_items(*spaces)) return;
  const screen::ScreenImage KEP_SCR4 = screen::save_screen(6, 25, 20, 59);
  screen::set_colour(variable_text("P_COLSHADE"));
  screen::clear_region(7, 26, 15, 59);
  screen::set_colour(variable_text("P_COLAWIND"));
  screen::clear_region(6, 25, 14, 57);
  screen::draw_box(6, 25, 14, 57, screen::kSingleLine);
  frame::window_title(6, 37, "Space", screen::kSingleLine);
  int chosen = 0;
  while (chosen == 0) chosen = screen::choice_list(7, 26, 13, 56, spaces->array());
  f.T_SPACE = (*spaces->array())[static_cast<std::size_t>(chosen) - 1];
  screen::restore_screen(6, 25, 20, 59, KEP_SCR4);
}

std::string create_statement(const CreateForm& f) {
  std::string statement =
      "CREATE TABLE " + value::substitute("&t_table") + "(" + value::substitute("&t_fldef") + ")";
  if (!value::is_blank(f.T_SPACE.text_or_empty())) statement += "SPACE " + value::substitute("&t_space");
  return statement;
}

}  // namespace

std::string field_definition(std::string_view name, std::string_view type, std::string_view length,
                             std::string_view decimals, std::string_view nullable) {
  std::string definition = value::trim(name);
  const std::string scale = digits_value(decimals) != 0 ? "," + value::trim(decimals) : "";
  if (type == "C") {
    definition += " CHAR(" + value::trim(length) + ")";
  } else if (type == "N") {
    definition += " NUMBER(" + value::trim(length) + scale + ")";
  } else if (type == "D") {
    definition += " DATE";
  } else if (type == "L") {
    definition += " LONG";
  } else {
    definition += " CHAR(" + value::trim(length) + scale + ")";
  }
  if (nullable == "N") definition += " NOT NULL";
  return definition;
}

bool is_plain_name(std::string_view text) {
  const std::string name = value::trim(text);
  if (name.empty() || name.size() > kNameWidth || !is_letter(name.front())) return false;
  for (char c : name) {
    if (!is_letter(c) && !is_digit(c) && c != '_' && c != '$' && c != '#') return false;
  }
  return true;
}

std::size_t TABLE_INS() {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  const screen::ScreenImage KEP_SCR3 = screen::save_screen();
  const std::string TAB_COL = screen::set_colour();
  CreateForm f{variables.declare("T_TABLE", Value(blanks(kNameWidth))),
               variables.declare("T_FIELD", Value(blanks(kNameWidth))),
               variables.declare("T_TYPE", Value(blanks(1))),
               variables.declare("T_INT", Value(blanks(4))),
               variables.declare("T_MANT", Value(blanks(4))),
               variables.declare("T_NULL", Value("Y")),
               variables.declare("T_FLDEF"),
               variables.declare("T_SPACE", Value(blanks(kNameWidth))),
               variables.declare("T_ROW", Value(kFirstFieldRow)),
               variables.declare("T_ELEM", Value(1))};

  draw_form();
  screen::set_colour(variable_text("P_COLWINP"));
  const screen::ScreenImage empty_rows = screen::save_screen(kFirstFieldRow, 21, kLastFieldRow, 59);
  std::vector<FieldRow> rows;
  // A refusal (the form's own or the server's) keeps the name and every
  // row typed and asks them again for correction; Esc in the confirmation
  // leaves the form.
  for (bool refused = true; refused;) {
    refused = false;
    screen::restore_screen(kFirstFieldRow, 21, kLastFieldRow, 59, empty_rows);
    show_rows(f, rows);
    read_table_name(f);
    read_field_rows(f, rows);
    choose_space(f);
    screen::say_picture(19, 28, f.T_SPACE, std::string(kNameWidth, '!'));
    if (frame::confirm_box(" Hit Enter to Create", "   Esc to Ignore    ", 11) != screen::kEnter)
      break;
    if (!is_plain_name(f.T_TABLE.text_or_empty())) {
      access::O_ERRWRITE(kInvalidName, "Invalid Table Name");
      frame::KEP_ERROR();
      refused = true;
      continue;
    }
    if (frame::refused_without_logon()) break;
    access::O_INSTRU(create_statement(f));
    if (access::O_ERRNO().number_or_zero() != 0) {
      frame::KEP_ERROR();
      refused = true;
    } else {
      f.T_ELEM = Value(static_cast<double>(insert_listed_object(f.T_TABLE.text())));
    }
  }
  screen::restore_screen(KEP_SCR3);
  screen::set_colour(TAB_COL);
  return lists::list_length(f.T_ELEM);
}

}  // namespace kepla::tables
