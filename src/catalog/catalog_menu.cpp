#include "catalog/catalog_menu.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "access/logon.h"
#include "catalog/catalog_table.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/catalog_read.h"
#include "screen/form.h"
#include "screen/keys.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::catalog {

using value::Value;

namespace {

Value& variable(std::string_view name) { return value::program_variables().at(name); }

// The screen under the Catalog menu, saved by O_DBU31 (KEP_SCR1).
screen::ScreenImage& catalog_screen() {
  static screen::ScreenImage image;
  return image;
}

// Names take 30 positions although the catalog columns hold 20: the later insert cuts off blanks
// beyond 20, but a longer name is refused and the rebuild rolls back.
constexpr std::string_view kOwnerPicture = "!!!!!!!!!!!!!!!!!!!!";
constexpr std::string_view kNamePicture = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";

// One definition screen: its title, the catalog row of the group's header
// and the labels of the group's column rows, which follow the header.
struct Definition {
  std::string_view title;
  int header_row;
  // The list does not own its labels' array, which lasts only for the call written around it, so a
  // copy of a Definition must not be kept.
  std::initializer_list<std::string_view> labels;
  int field_col;
};

// The groups of the catalog as the screens read them: the catalog name of
// the group's table, its header row and how many column rows follow it.
struct Group {
  std::string_view entry;
  int header_row;
  int columns;
};
constexpr Group kGroups[] = {{"USER_TABLE", 1, 4},
                             {"AUDIT_TABL", 6, 3},
                             {"INDEX_TABL", 10, 6},
                             {"SPACE_TABL", 17, 1},
                             {"VIEW_TABLE", 19, 2}};

// The failure of reading group's table and columns as the arrays now name
// them, or none.
lists::Failure read_failure(const Group& g) {
  const value::ArrayData& owners = *variable("A_OWNER").array();
  const value::ArrayData& tables = *variable("A_TABLE").array();
  const value::ArrayData& columns = *variable("A_COL").array();
  const auto text = [](const Value& v) { return value::trim(v.text_or_empty()); };
  const std::size_t header = static_cast<std::size_t>(g.header_row - 1);
  std::string select;
  for (int k = 1; k <= g.columns; ++k) {
    const std::string column = text(columns[header + static_cast<std::size_t>(k)]);
    if (column.empty()) continue;
    select += (select.empty() ? "" : ", ") + column;
  }
  const std::string table = text(owners[header]) + "." + text(tables[header]);
  access::O_CRCURS(lists::kShortCursor,
                   "SELECT " + (select.empty() ? std::string("COUNT(*)") : select) + " FROM " +
                       table + " WHERE 1 = 2",
                   1);
  lists::Failure failure = lists::pending_failure();
  access::O_CLCURS(lists::kShortCursor);
  access::O_ERRCLEAR();
  if (failure.number != 0)
    failure.message = lists::catalog_failure_message(g.entry, table, failure);
  return failure;
}

// Before the catalog is saved: a group whose table or columns the server
// does not have (or that the user may not read) is told, and the user
// chooses to save the catalog as it is (Enter) or to correct it (Esc).
// Returns true to save.
bool confirm_catalog() {
  for (const Group& g : kGroups) {
    const lists::Failure failure = read_failure(g);
    if (failure.number == 0) continue;
    lists::record_again(failure);
    frame::KEP_ERROR();
    return frame::confirm_box(" Hit Enter to Save  ", "   Esc to Correct   ", 11) == screen::kEnter;
  }
  return true;
}

bool run_definition(const Definition& d) {
  // Labels start at row 9, so four of them fill rows 9 to 12 and the bottom border falls on 13.
  const int last_row = 9 + static_cast<int>(d.labels.size());
  screen::restore_screen(catalog_screen());
  frame::draw_window(2, 9, last_row, 69, value::substitute("&p_colawind."), screen::kSingleLine);
  frame::window_title(2, 33, d.title, screen::kSingleLine);
  screen::say(4, 10, "Owner    :");
  screen::say(5, 10, "Table    :");
  screen::say(7, 10, "Columns");
  screen::say(8, 10, "-------");
  int row = 9;
  for (std::string_view label : d.labels) screen::say(row++, 10, label);

  value::ArrayData& owners = *variable("A_OWNER").array();
  value::ArrayData& tables = *variable("A_TABLE").array();
  value::ArrayData& columns = *variable("A_COL").array();
  screen::set_colour(value::substitute("&p_colwinp."));
  screen::form_field(4, d.field_col, owners[d.header_row - 1], kOwnerPicture);
  screen::form_field(5, d.field_col, tables[d.header_row - 1], kNamePicture);
  for (int k = 1; k <= static_cast<int>(d.labels.size()); ++k) {
    // Header rows count from 1 and the arrays from 0: for the index group (header 10), k = 1 takes
    // element 10, which is catalog row 11, beside the label on screen row 9.
    screen::form_field(8 + k, d.field_col, columns[d.header_row - 1 + k], kNamePicture);
  }
  screen::read_form();
  return true;
}

}  // namespace

// The header rows here must agree with those in catalog_table.cpp: a header and four labels fill
// rows 1 to 5, so the next group starts at 6.
bool USERL_ADD() {
  return run_definition(
      {"User Table", 1, {"User Name:", "Connect  :", "Resource :", "Dba      :"}, 20});
}

bool AUDIT_ADD() {
  return run_definition({"Audit Table", 6, {"Creator  :", "Tab Name :", "Tab Type :"}, 20});
}

bool INDEX_ADD() {
  return run_definition({"Index Table",
                         10,
                         {"Tab Name :", "Idx Name :", "Idx Owner:", "Idx Order:", "Idx Type :",
                          "Idx Cols :"},
                         20});
}

bool SPACE_ADD() { return run_definition({"Space Table", 17, {"Space Name:"}, 21}); }

// Labels follow the order of the catalog rows, text in row 20 and name in row 21.
bool VIEW_ADD() { return run_definition({"View Table", 19, {"View Text:", "View Name:"}, 20}); }

bool O_DBU31() {
  variable("OISCAT") = Value(value::blanks(22));
  variable("ISCAT") = Value(0);
  catalog_screen() = screen::save_screen();

  check_catalog();
  if (variable("ISCAT").number_or_zero() == 0) {
    access::O_ERRCLEAR();
    CAT_CREATE();
  } else {
    CAT_READ();
  }
  frame::KEP_STATUS();

  for (;;) {
    screen::restore_screen(catalog_screen());
    screen::set_colour(value::substitute("&p_colpull."));
    screen::clear_region(1, 32, 7, 47);
    screen::draw_box(1, 32, 7, 47, screen::kSingleLine);
    screen::menu_prompt(2, 33, " User Details ");
    screen::menu_prompt(3, 33, " Table Owners ");
    screen::menu_prompt(4, 33, "    Indexes   ");
    screen::menu_prompt(5, 33, "  Space Defs. ");
    screen::menu_prompt(6, 33, "     Views    ");
    const int choice = screen::menu_choose(variable("MEN_VAR1"));
    if (choice == 0) {
      if (confirm_catalog()) break;
      continue;
    }
    switch (choice) {
      case 1: USERL_ADD(); break;
      case 2: AUDIT_ADD(); break;
      case 3: INDEX_ADD(); break;
      case 4: SPACE_ADD(); break;
      case 5: VIEW_ADD(); break;
      default: break;
    }
  }

  rebuild_catalog();
  screen::restore_screen(catalog_screen());
  return true;
}

}  // namespace kepla::catalog
