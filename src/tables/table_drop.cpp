/*
 * Asks for confirmation, runs DROP TABLE for one list entry and takes the entry out of the lists
 * in memory once the server has accepted it. Ownership and the quoted name are settled first,
 * because they decide whether the user is refused, warned or asked.
 */
#include "tables/table_drop.h"

#include <string>
#include <vector>

#include "access/control.h"
#include "access/logon.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "lists/audit_list.h"
#include "lists/list_query.h"
#include "lists/list_screen.h"
#include "lists/working_variable.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/variables.h"

namespace kepla::tables {

using lists::variable_text;
using value::Value;

std::size_t TABLE_DEL(std::size_t i) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  const std::string TAB_COL = screen::set_colour();
  const lists::ListedObject listed = lists::listed_object(i);
  variables.declare("TABLE_NM", Value(listed.name));
  // Past this return own implies a quoted name, on which both dereferences of quoted below rely.
  if (listed.own && !listed.quoted) {
    lists::refuse_name();
    screen::set_colour(TAB_COL);
    return i;
  }
  const std::vector<std::string> naming =
      listed.own ? lists::drop_naming(listed.creator, listed.name, *listed.quoted, true)
                 : std::vector<std::string>();
  const int key = listed.own ? frame::confirm_box(" Hit Enter to Delete", "   Esc to Ignore    ", 11, naming)
                             : frame::confirm_box(" Not Your Table !   ", "   Hit Escape       ", 11);
  screen::set_colour(variable_text("P_COLWINP"));

  if (key == screen::kEnter && listed.own) {
    access::O_INSTRU("DROP TABLE " + *listed.quoted);
    if (access::O_ERRNO().number_or_zero() != 0) {
      frame::KEP_ERROR();
    } else {
      // Reached only on error number 0. TBL_CHOIC compares CREA_ELEM before and after the call to
      // learn whether a table went.
      lists::remove_listed_object(i);
      frame::KEP_STATUS("Table Deleted", "Y");
    }
  }
  screen::set_colour(TAB_COL);
  return i;
}

}  // namespace kepla::tables
