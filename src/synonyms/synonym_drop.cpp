/*
 * Drops one synonym: the entry's creator decides whether it may go, the box asks, and the lists
 * are read again only when O_ERRNO is zero after the statement.
 */
#include "synonyms/synonym_drop.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "access/control.h"
#include "access/logon.h"
#include "access/quoted_name.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "lists/list_query.h"
#include "lists/list_screen.h"
#include "lists/working_variable.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/text.h"

namespace kepla::synonyms {

std::size_t SY_DEL(SynonymList& list, std::size_t p) {
  const std::string TAB_COL = screen::set_colour();
  const std::string name = entry_text(list.SYN_NAME, p);
  const bool public_synonym = is_public(list, p);
  // entry_text has no trailing blanks, so M_USERID must lose its own before the two can match.
  const bool own =
      entry_text(list.SYN_CREA, p) == value::trim_right(lists::variable_text("M_USERID"));
  const std::optional<std::string> quoted = access::quoted_name(name);
  // Another user's synonym passes even when its name can't be quoted, since its box sends nothing.
  // Past this point may_drop implies that quoted holds a value, which the dereference below relies
  // on.
  if ((own || public_synonym) && !quoted) {
    lists::refuse_name();
    return std::max<std::size_t>(std::min(p, lists::list_length(list.SYN_ELEM)), 1);
  }
  const bool may_drop = own || public_synonym;
  const std::vector<std::string> naming{(public_synonym ? "PUBLIC." : entry_text(list.SYN_CREA, p) + ".") + name};
  const int I = may_drop ? frame::confirm_box(" Hit Enter to Delete", "   Esc to Ignore    ", 11, naming)
                         : frame::confirm_box(" Not Your Synonym ! ", "   Hit Escape       ", 11);
  screen::set_colour(lists::variable_text("P_COLWINP"));
  if (I != screen::kEsc && may_drop) {
    access::O_INSTRU(std::string(public_synonym ? "DROP PUBLIC SYNONYM " : "DROP SYNONYM ") + *quoted);
    if (access::O_ERRNO().number_or_zero() != 0) {
      frame::KEP_ERROR();
    } else {
      load_synonym_list(list);
      frame::KEP_STATUS("Synonym Deleted", "Y");
    }
  }
  screen::set_colour(TAB_COL);
  // With p = 5 and four entries left this gives 4; with none left the minimum is 0 and is raised
  // to 1.
  return std::max<std::size_t>(std::min(p, lists::list_length(list.SYN_ELEM)), 1);
}

}  // namespace kepla::synonyms
