// The space definitions the Definitions screen lists: their names from the
// space table the catalog names (SPACE_TABL, SPACE_COL1), and for each its
// owner, location and size from the engine's dictionary view of spaces;
// the tables a space holds from the dictionary view of tables. Every list
// is read count first, as every list is; outcomes stay in the error state.
//
// The lists of spaces are parallel, ascending by name, each entry 30
// characters (the location 255): SPC_NAME the name, SPC_OWNR its owner,
// SPC_LOC its location (blank where it has no directory of its own),
// SPC_SIZE its size in bytes as a text (blank where it is not known or the
// user may not read it); SPC_ELEM how many are listed. SPC_TOWN and
// SPC_TNAM are the owners and names of the tables of one space.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "value/value.h"

namespace kepla::spaces {

// The dictionary views and their columns.
inline constexpr std::string_view kSpaceView = "DBA_TABLESPACES";
inline constexpr std::string_view kTableView = "ALL_TABLES";

// The variables of one visit of the screen.
struct SpaceList {
  value::Value& SPC_NAME;
  value::Value& SPC_OWNR;
  value::Value& SPC_LOC;
  value::Value& SPC_SIZE;
  value::Value& SPC_ELEM;
  value::Value& SPC_TOWN;
  value::Value& SPC_TNAM;
  value::Value& SPC_CNT;
  value::Value& SPC_CNT1;
};

// Declares the variables in the innermost scope, the lists empty. The
// references stay valid until that scope ends.
SpaceList declare_space_list();

// Reads the names from the catalog's space table, then the details of every
// space from the dictionary view (a space the view does not know keeps
// blank details), and sets SPC_ELEM.
void load_space_list(SpaceList& list);

// Reads the tables of space pos (from 1) into SPC_TOWN and SPC_TNAM,
// ordered by owner and name. Returns how many were read.
std::size_t load_space_tables(SpaceList& list, std::size_t pos);

// Entry pos (from 1) of a list as text, trailing blanks removed; empty for
// an entry that is missing or no text.
std::string entry_text(const value::Value& list, std::size_t pos);

// The position (from 1) of the space named name; 1 when none is.
std::size_t position_of(const SpaceList& list, std::string_view name);

}  // namespace kepla::spaces
