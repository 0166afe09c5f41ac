/*
 * Runs the pull-down in a loop, each choice opening one form over a slice of the shared catalog
 * arrays. The saved screen is put back before every drawing, so no window has to erase itself. The
 * table is read or created before the loop and rewritten from the arrays after it.
 */
#include "catalog/catalog_menu.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "access/logon.h"
#include "catalog/catalog_table.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "screen/form.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "value/substitution.h"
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
    // The arrays get the defaults before the table is touched, so the forms have values to edit;
    // the catalog names are set only by the read in rebuild_catalog.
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
    if (choice == 0) break;
    switch (choice) {
      case 1: USERL_ADD(); break;
      case 2: AUDIT_ADD(); break;
      case 3: INDEX_ADD(); break;
      case 4: SPACE_ADD(); break;
      case 5: VIEW_ADD(); break;
      default: break;
    }
  }

  // Runs on every exit, edits or not. After a failed delete or insert it rolls back and reads the
  // stored rows over the edits.
  rebuild_catalog();
  screen::restore_screen(catalog_screen());
  return true;
}

}  // namespace kepla::catalog
