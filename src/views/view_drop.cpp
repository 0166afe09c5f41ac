/*
 * Drops one listed view after a confirmation, going from the ownership test to the name check, the
 * box, the statement and only then the list. Name and creator come from the visit's lists at the
 * given position. Both ways out put back the colour taken at the start and hand the position back
 * unchanged.
 */
#include "views/view_drop.h"

#include <optional>
#include <string>
#include <vector>

#include "access/control.h"
#include "access/logon.h"
#include "access/quoted_name.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "lists/audit_list.h"
#include "lists/list_screen.h"
#include "lists/working_variable.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::views {

using lists::element_text;
using lists::variable_text;
using value::Value;

std::size_t VW_DEL(std::size_t p) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  const std::string TAB_COL = screen::set_colour();
  Value& TABLE_NM = variables.declare("TABLE_NM", Value(element_text("TNAME", p)));
  const std::string creator = element_text("TABL_CREA", p);
  // The creator is compared whole, not over the 20 characters of M_USERID
  // only: a creator whose name merely begins with the user id is another
  // user's view.
  const bool own = !value::is_blank(TABLE_NM.text()) &&
                   value::trim_right(creator) == value::trim_right(variable_text("M_USERID"));
  const std::optional<std::string> quoted = access::quoted_name(creator, TABLE_NM.text());
  // Another creator's view may lack a quoted name without harm, as it goes on to the refusing box.
  // Past this return, own guarantees that *quoted holds a name.
  if (own && !quoted) {
    lists::refuse_name();
    screen::set_colour(TAB_COL);
    return p;
  }
  const std::vector<std::string> naming =
      own ? lists::drop_naming(creator, TABLE_NM.text(), *quoted, false) : std::vector<std::string>();
  const int I = own ? frame::confirm_box(" Hit Enter to Delete", "   Esc to Ignore    ", 11, naming)
                    : frame::confirm_box(" Not Your View !   ", "   Hit Escape       ", 11);
  screen::set_colour(variable_text("P_COLWINP"));

  if (I != screen::kEsc && own) {
    access::O_INSTRU("DROP VIEW " + *quoted);
    if (access::O_ERRNO().number_or_zero() != 0) {
      frame::KEP_ERROR();
    } else {
      // The entry goes only after the server has accepted the statement, so a refused drop leaves
      // the list matching the database.
      lists::remove_listed_object(p);
      frame::KEP_STATUS("View Deleted", "Y");
    }
  }
  screen::set_colour(TAB_COL);
  return p;
}

}  // namespace kepla::views
