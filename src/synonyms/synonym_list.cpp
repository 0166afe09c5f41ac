/*
 * Fills the screen's parallel arrays from the dictionary view and answers questions about their
 * entries. A load counts the rows, makes arrays of that size, fetches into them, and derives the
 * display texts and the number listed from what arrived. The same position means the same synonym
 * in every array, so they must be filled and shortened together.
 */
#include "synonyms/synonym_list.h"

#include "lists/audit_list.h"
#include "lists/list_query.h"
#include "screen/format.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::synonyms {

using lists::kListNameWidth;
using value::blanks;
using value::make_array;
using value::Value;

SynonymList declare_synonym_list() {
  value::Variables& variables = value::program_variables();
  return SynonymList{variables.declare("SYN_NAME", Value(make_array(0))),
                     variables.declare("SYN_CREA", Value(make_array(0))),
                     variables.declare("SYN_TOWN", Value(make_array(0))),
                     variables.declare("SYN_TNAM", Value(make_array(0))),
                     variables.declare("SYN_ITEM", Value(make_array(0))),
                     variables.declare("SYN_ELEM", Value(0)),
                     variables.declare("SYN_CNT", Value(blanks(lists::kCountWidth))),
                     variables.declare("SYN_CNT1", Value(0))};
}

void load_synonym_list(SynonymList& list) {
  const std::string from = " FROM " + std::string(kSynonymView) + " ";
  lists::count_rows("SELECT  COUNT(" + std::string(kNameColumn) + ")" + from, list.SYN_CNT,
                    list.SYN_CNT1);
  const std::size_t count = lists::list_length(list.SYN_CNT1);
  // The old rows are replaced before the fetch. If the fetch then brings nothing, the names are
  // blank and the list comes out empty rather than stale.
  for (Value* names : {&list.SYN_CREA, &list.SYN_NAME, &list.SYN_TOWN, &list.SYN_TNAM}) {
    *names = Value(make_array(count, Value(blanks(kListNameWidth))));
  }
  if (count > 0) {
    const std::string statement =
        "SELECT  " + std::string(kCreatorColumn) + ", " + std::string(kNameColumn) + ", " +
        std::string(kObjectOwnerColumn) + ", " + std::string(kObjectNameColumn) + from +
        "ORDER BY " + std::string(kNameColumn) + ", " + std::string(kCreatorColumn) + " ";
    // The targets stand in the order of the selected columns: creator, synonym, object owner,
    // object name. Changing one order means changing the other.
    lists::fetch_rows(statement, count, list.SYN_CREA, list.SYN_NAME, list.SYN_TOWN, list.SYN_TNAM);
  }
  // Rows the count found and the fetch did not (synonyms dropped between
  // the two reads) leave blank entries: they are not listed.
  lists::remove_blank_entries(
      {list.SYN_NAME.array(), list.SYN_CREA.array(), list.SYN_TOWN.array(), list.SYN_TNAM.array()});
  // The first empty name ends the list: with 5 rows counted and 4 fetched, listed becomes 4, and
  // SYN_ITEM and SYN_ELEM follow it rather than the count.
  std::size_t listed = 0;
  while (listed < count && !entry_text(list.SYN_NAME, listed + 1).empty()) ++listed;
  list.SYN_ITEM = Value(make_array(listed));
  // Positions run from 1 and array indexes from 0, hence pos - 1. The name is fitted to a fixed
  // width first, so that the marks of public synonyms line up.
  for (std::size_t pos = 1; pos <= listed; ++pos) {
    (*list.SYN_ITEM.array())[pos - 1] =
        Value(screen::fit_text(entry_text(list.SYN_NAME, pos), static_cast<int>(kListNameWidth)) +
              (is_public(list, pos) ? "  P" : ""));
  }
  list.SYN_ELEM = Value(static_cast<double>(listed));
}

std::string entry_text(const value::Value& list, std::size_t pos) {
  return value::trim_right(value::element(list, pos).text_or_empty());
}

bool is_public(const SynonymList& list, std::size_t pos) {
  return entry_text(list.SYN_CREA, pos) == kPublic;
}

std::size_t position_of(const SynonymList& list, std::string_view name, std::string_view creator) {
  const std::size_t listed = lists::list_length(list.SYN_ELEM);
  for (std::size_t pos = 1; pos <= listed; ++pos) {
    // Both must match, as the same synonym name can occur under several creators.
    if (entry_text(list.SYN_NAME, pos) == value::trim_right(name) &&
        entry_text(list.SYN_CREA, pos) == value::trim_right(creator)) {
      return pos;
    }
  }
  // This is also the answer for a match at the first entry and for an empty list, so it does not
  // tell the caller that the synonym exists.
  return 1;
}

}  // namespace kepla::synonyms
