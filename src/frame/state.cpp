/*
 * Creates by name the variables that the screens share, with starting values where they have one.
 * Other code reaches them by lookup or substitution, such as "M_LOST" or "&p_colerr.", so the
 * compiler does not notice a name changed only here. The two functions declare separate names, and
 * neither reads what the other creates.
 */
#include "frame/state.h"

namespace kepla::frame {

using value::blanks;
using value::make_array;
using value::Value;

void declare_program_state(value::Variables& variables) {
  // The three arrays have 21 entries, as many as kCatalogNames has names; the two must change
  // together.
  variables.declare_global("A_OWNER", make_array(kCatalogRows, Value(blanks(20))));
  variables.declare_global("A_TABLE", make_array(kCatalogRows, Value(blanks(20))));
  variables.declare_global("A_COL", make_array(kCatalogRows, Value(blanks(30))));
  variables.declare_global("MEN_VAR", Value(0));
  variables.declare_global("MEN_VAR1", Value(0));
  variables.declare_global("M_USERID", Value(blanks(20)));
  variables.declare_global("M_PASSWORD", Value(blanks(20)));
  variables.declare_global("M_TRIES", Value(1));
  variables.declare_global("M_ENTER", Value(0));
  // True once KEP_ERROR has shown that the server was lost (error_box.h).
  variables.declare_global("M_LOST", Value(false));
  variables.declare_global("OISCAT", Value(blanks(22)));
  variables.declare_global("ISCAT", Value(0));
  // Declared without a value, as are the catalog names below; a value has to be assigned before
  // their text is of use.
  variables.declare_global("KEP_SCR");
  for (std::string_view name : kCatalogNames) variables.declare_global(name);
}

void declare_settings(value::Variables& variables) {
  struct Setting {
    std::string_view name;
    std::string_view colours;
  };
  // Each text holds five comma-separated parts. A new setting needs just a line here, since the
  // loop below declares whatever the table holds.
  static constexpr Setting kColours[] = {
      {"P_COLBACK", "N/BG,N/BG,N,N,BG/N"},   {"P_COLTOP", "W+/B,W+/B,N,N,B/W"},
      {"P_COLSHADE", "N/N,N,N,N,N"},         {"P_COLBAR", "W+/B,B/W,N,N,W+/B"},
      {"P_COLPULL", "B+/W,GR+/G,N,N,N+/G"},  {"P_COLWIND", "B/W,W/B,N,N,W/B"},
      {"P_COLAWIND", "B+/W,W+/B,N/W,N,N/G"}, {"P_COLWINP", "B+/W,B+/BG,N,N,B+/W"},
      {"P_COLASEL", "W+/R,R/W,N,N,R/W"},     {"P_COLBOTT", "W+/B,W+/B,N,N,B/W"},
      {"P_COLERR", "W+/R,W+/R,N,N,R/W"},     {"P_COLERRME", "W+/R,W+/R,N,N,W/R"},
      {"P_COLERRBO", "W/R+,W/R+,N,N,R/W"},   {"P_COLMENLE", "GR+/W,GR/B,N,N,B/GR"},
  };
  for (const Setting& s : kColours) variables.declare_global(s.name, Value(s.colours));
  variables.declare_global("P_BELL_ON", Value(false));
}

}  // namespace kepla::frame
