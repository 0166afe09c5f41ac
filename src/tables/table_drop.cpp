#include "tables/table_drop.h"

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
#include "lists/list_query.h"
#include "lists/list_screen.h"
#include "lists/working_variable.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::tables {

using lists::element_text;
using lists::variable_text;
using value::Value;

std::size_t TABLE_DEL(std::size_t i) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  const std::string TAB_COL = screen::set_colour();
  Value& TABLE_NM = variables.declare("TABLE_NM", Value(element_text("TNAME", i)));
  const std::string creator = element_text("TABL_CREA", i);
  // The creator is compared whole, not over the 20 characters of M_USERID
  // only: a creator whose name merely begins with the user id is another
  // user's table.
  const bool own = !value::is_blank(TABLE_NM.text()) &&
                   value::trim_right(creator) == value::trim_right(variable_text("M_USERID"));
  const std::optional<std::string> quoted = access::quoted_name(creator, TABLE_NM.text());
  if (own && !quoted) {
    lists::refuse_name();
    screen::set_colour(TAB_COL);
    return i;
  }
  const std::vector<std::string> naming =
      own ? lists::drop_naming(creator, TABLE_NM.text(), *quoted, true) : std::vector<std::string>();
  const int key = own ? frame::confirm_box(" Hit Enter to Delete", "   Esc to Ignore    ", 11, naming)
                      : frame::confirm_box(" Not Your Table !   ", "   Hit Escape       ", 11);
  screen::set_colour(variable_text("P_COLWINP"));

  if (key == screen::kEnter && own) {
    access::O_INSTRU("DROP TABLE " + *quoted);
    if (access::O_ERRNO().number_or_zero() != 0) {
      frame::KEP_ERROR();
    } else {
      lists::remove_listed_object(i);
      frame::KEP_STATUS("Table Deleted", "Y");
    }
  }
  screen::set_colour(TAB_COL);
  return i;
}

}  // namespace kepla::tables
