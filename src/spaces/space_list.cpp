/*
 * Fills the parallel space lists from two sources and looks entries up in them. load_space_list
 * takes the names from the catalog's table, counts them into SPC_ELEM, sizes the detail lists to
 * match, and joins the dictionary view's rows to them by name through position_of.
 * load_space_tables works on one listed space, so the names must be loaded first. Both use SPC_CNT
 * and SPC_CNT1 for their counts, so these tell the last count made, not the number of spaces.
 */
#include "spaces/space_list.h"

#include <string>

#include "lists/audit_list.h"
#include "lists/list_query.h"
#include "lists/working_variable.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::spaces {

using lists::kListNameWidth;
using value::blanks;
using value::make_array;
using value::Value;

namespace {

constexpr std::size_t kLocationWidth = 255;
constexpr std::size_t kSizeWidth = 40;

}  // namespace

SpaceList declare_space_list() {
  value::Variables& variables = value::program_variables();
  return SpaceList{variables.declare("SPC_NAME", Value(make_array(0))),
                   variables.declare("SPC_OWNR", Value(make_array(0))),
                   variables.declare("SPC_LOC", Value(make_array(0))),
                   variables.declare("SPC_SIZE", Value(make_array(0))),
                   variables.declare("SPC_ELEM", Value(0)),
                   variables.declare("SPC_TOWN", Value(make_array(0))),
                   variables.declare("SPC_TNAM", Value(make_array(0))),
                   variables.declare("SPC_CNT", Value(blanks(lists::kCountWidth))),
                   variables.declare("SPC_CNT1", Value(0))};
}

void load_space_list(SpaceList& list) {
  const std::string table = lists::variable_text("SPACE_TABL");
  const std::string column = value::trim(lists::variable_text("SPACE_COL1"));
  lists::read_list("SELECT  COUNT(" + column + ") FROM " + table + " ",
                   "SELECT  " + column + " FROM " + table + " ORDER BY " + column + " ", list.SPC_CNT,
                   list.SPC_CNT1, list.SPC_NAME, kListNameWidth, lists::OneRow::kIntoList);
  // The loop below stops at the first blank entry, so a blank name left between others would cut
  // the list short there.
  lists::remove_blank_entries({list.SPC_NAME.array()});
  std::size_t listed = 0;
  while (!entry_text(list.SPC_NAME, listed + 1).empty()) ++listed;
  // Has to be set before the details are matched: position_of searches only the first SPC_ELEM
  // entries.
  list.SPC_ELEM = Value(static_cast<double>(listed));
  // One blank entry for each listed name, so that a position found in SPC_NAME is valid in the
  // detail lists too, and no details of an earlier load stay behind.
  list.SPC_OWNR = Value(make_array(listed, Value(blanks(kListNameWidth))));
  list.SPC_LOC = Value(make_array(listed, Value(blanks(kLocationWidth))));
  list.SPC_SIZE = Value(make_array(listed, Value(blanks(kSizeWidth))));
  if (listed == 0) return;
  // The details of every space the view knows, matched to the listed names.
  const std::string from = " FROM " + std::string(kSpaceView) + " ";
  lists::count_rows("SELECT  COUNT(TABLESPACE_NAME)" + from, list.SPC_CNT, list.SPC_CNT1);
  const std::size_t known = lists::list_length(list.SPC_CNT1);
  if (known == 0) return;
  Value names(make_array(known, Value(blanks(kListNameWidth))));
  Value owners(make_array(known, Value(blanks(kListNameWidth))));
  Value locations(make_array(known, Value(blanks(kLocationWidth))));
  Value sizes(make_array(known, Value(blanks(kSizeWidth))));
  lists::fetch_rows("SELECT  TABLESPACE_NAME, OWNER, LOCATION, TO_CHAR(BYTES)" + from + "ORDER BY TABLESPACE_NAME ",
                    known, names, owners, locations, sizes);
  for (std::size_t k = 1; k <= known; ++k) {
    const std::size_t pos = position_of(list, entry_text(names, k));
    // position_of gives 1 both for a match on the first entry and for no match, so the names are
    // compared again. Without this, a space only the view knows would overwrite the first entry's
    // details.
    if (entry_text(list.SPC_NAME, pos) != entry_text(names, k)) continue;
    (*list.SPC_OWNR.array())[pos - 1] = value::element(owners, k);
    (*list.SPC_LOC.array())[pos - 1] = value::element(locations, k);
    (*list.SPC_SIZE.array())[pos - 1] = value::element(sizes, k);
  }
}

std::size_t load_space_tables(SpaceList& list, std::size_t pos) {
  const std::string where = " FROM " + std::string(kTableView) + " WHERE TABLESPACE_NAME = " +
                            value::quoted_literal(entry_text(list.SPC_NAME, pos)) + " ";
  lists::count_rows("SELECT  COUNT(TABLE_NAME)" + where, list.SPC_CNT, list.SPC_CNT1);
  const std::size_t count = lists::list_length(list.SPC_CNT1);
  // Replaced before the test for zero, so that a space without tables does not keep showing those
  // of the space read before it.
  list.SPC_TOWN = Value(make_array(count, Value(blanks(kListNameWidth))));
  list.SPC_TNAM = Value(make_array(count, Value(blanks(kListNameWidth))));
  if (count == 0) return 0;
  lists::fetch_rows("SELECT  OWNER, TABLE_NAME" + where + "ORDER BY OWNER, TABLE_NAME ", count, list.SPC_TOWN,
                    list.SPC_TNAM);
  // The owners go in with the names because the two lists must stay parallel.
  lists::remove_blank_entries({list.SPC_TNAM.array(), list.SPC_TOWN.array()});
  std::size_t read = 0;
  while (!entry_text(list.SPC_TNAM, read + 1).empty()) ++read;
  // Can be less than count: a table that went between the count and the fetch leaves its entry
  // blank, and blank entries are not counted.
  return read;
}

std::string entry_text(const value::Value& list, std::size_t pos) {
  return value::trim_right(value::element(list, pos).text_or_empty());
}

// Trailing blanks are dropped on both sides, so an entry padded to 30 characters matches the bare
// name; capitals and leading blanks count. The first match wins.
std::size_t position_of(const SpaceList& list, std::string_view name) {
  const std::size_t listed = lists::list_length(list.SPC_ELEM);
  for (std::size_t pos = 1; pos <= listed; ++pos) {
    if (entry_text(list.SPC_NAME, pos) == value::trim_right(name)) return pos;
  }
  return 1;
}

}  // namespace kepla::spaces
