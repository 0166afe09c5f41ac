/*
 * Drops one listed space and works out where the highlight goes next. SP_DEL quotes the name
 * before it asks anything, so a name that is refused never reaches the confirmation. The list is
 * read again only after a drop without an error.
 */
#include "spaces/space_drop.h"

#include <algorithm>
#include <optional>
#include <string>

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

namespace kepla::spaces {

std::size_t SP_DEL(SpaceList& list, std::size_t p) {
  const std::string TAB_COL = screen::set_colour();
  // The listed name goes into the statement as its exact, quoted name.
  const std::optional<std::string> name = access::quoted_name(entry_text(list.SPC_NAME, p));
  if (!name) {
    lists::refuse_name();
    return std::max<std::size_t>(p, 1);
  }
  const int I = frame::confirm_box(" Hit Enter to Delete", "   Esc to Ignore    ", 11);
  screen::set_colour(lists::variable_text("P_COLWINP"));
  if (I != screen::kEsc) {
    access::O_INSTRU("DROP TABLESPACE " + *name);
    if (access::O_ERRNO().number_or_zero() != 0) {
      frame::KEP_ERROR();
    } else {
      load_space_list(list);
      frame::KEP_STATUS("Space Deleted", "Y");
    }
  } else {
    // A cancelled drop keeps the highlight where it was.
    screen::set_colour(TAB_COL);
    return std::max<std::size_t>(p, 1);
  }
  screen::set_colour(TAB_COL);
  // Caps p at the length of the list as it is now: if entry 5 of 5 went, min(5, 4) gives 4; if the
  // only entry went, min(1, 0) gives 0, which is raised to 1.
  return std::max<std::size_t>(std::min(p, lists::list_length(list.SPC_ELEM)), 1);
}

}  // namespace kepla::spaces
