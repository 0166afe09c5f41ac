/*
 * Keeps the parallel lists of names and creators behind a screen. Loading counts the matching
 * rows, sizes both arrays from that count and fetches into them. Later inserts and removals find
 * the same variables by name in the open scope, so declare_audit_list has to come first. An
 * entry's position means the same object in both arrays, so each change is made to both.
 */
#include "lists/audit_list.h"

#include <string>

#include "access/quoted_name.h"
#include "lists/list_query.h"
#include "lists/working_variable.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::lists {

using value::blanks;
using value::make_array;
using value::ref;
using value::Value;

AuditList declare_audit_list() {
  value::Variables& variables = value::program_variables();
  return AuditList{variables.declare("TNAME", Value(make_array(0))),
                   variables.declare("TABL_CREA", Value(make_array(0))),
                   variables.declare("CREA_ELEM", Value(0)),
                   variables.declare("CREA_CNT", Value(blanks(kCountWidth))),
                   variables.declare("CREA_CNT1", Value(0))};
}

void load_audit_list(std::string_view type, AuditList& list) {
  // The count and the fetch share this text, so both apply the same condition and the arrays get
  // the size the fetch needs.
  const std::string from = " FROM " + variable_text("AUDIT_TABL") + " WHERE " +
                           value::substitute("&Audit_col3 = ") + "\"" + std::string(type) + "\"";
  count_rows("SELECT DISTINCT " + value::substitute("COUNT(&Audit_col2)") + from + " ",
             list.CREA_CNT, list.CREA_CNT1);
  const std::size_t count = list_length(list.CREA_CNT1);
  // With a count of 0 both lists become empty arrays and no fetch runs.
  list.TABL_CREA = Value(make_array(count, Value(blanks(kListNameWidth))));
  list.TNAME = Value(make_array(count, Value(blanks(kListNameWidth))));
  const std::string statement = "SELECT  " + value::substitute("&Audit_col1, &Audit_col2") + from +
                                " ORDER BY " + variable_text("AUDIT_COL2") + " ";
  if (count == 1) {
    Value creator(blanks(kListNameWidth)), name(blanks(kListNameWidth));
    // The targets follow the order of the SELECT: AUDIT_COL1 is the creator, AUDIT_COL2 the name.
    // Swapping one without the other would exchange the lists.
    fetch_rows(statement, 1, ref(creator), ref(name));
    (*list.TABL_CREA.array())[0] = creator;
    (*list.TNAME.array())[0] = name;
  } else if (count > 1) {
    fetch_rows(statement, count, list.TABL_CREA, list.TNAME);
  }
  list.CREA_ELEM = Value(static_cast<double>(count));
}

namespace {

// An entry that is not text counts as empty, which also stops the search below before it calls
// text() on such an entry.
bool is_empty_entry(const Value& entry) { return !entry.is_text() || value::is_blank(entry.text()); }

}  // namespace

std::size_t insert_listed_object(const std::string& name) {
  value::Variables& variables = value::program_variables();
  Value* names = variables.find("TNAME");
  Value* creators = variables.find("TABL_CREA");
  if (!names || !names->is_array() || !names->array() || !creators || !creators->is_array() ||
      !creators->array()) {
    // An insert at the front returns 1 too, so the result does not tell whether lists were found.
    return 1;
  }
  value::ArrayData& list = *names->array();
  // With ALPHA and GAMMA listed, BETA passes ALPHA, stops at GAMMA and gets position 2. An equal
  // name is passed as well, so a duplicate goes after it.
  std::size_t at = 1;
  while (at <= list.size() && !is_empty_entry(list[at - 1]) && list[at - 1].text() <= name) ++at;
  value::array_insert(list, at, Value(name));
  value::array_insert(*creators->array(), at, Value(variable_text("M_USERID")));
  // CREA_CNT1 is left alone here and on removal: it stays the count as loaded, while CREA_ELEM
  // follows the list.
  if (Value* listed = variables.find("CREA_ELEM"); listed && listed->is_number()) {
    *listed = Value(listed->number() + 1);
  }
  return at;
}

ListedObject listed_object(std::size_t pos) {
  ListedObject o;
  o.name = element_text("TNAME", pos);
  o.creator = element_text("TABL_CREA", pos);
  // The test for a blank name matters for empty entries: a blank creator would otherwise equal a
  // blank M_USERID and make the entry the user's own.
  o.own = !value::is_blank(o.name) && value::trim_right(o.creator) == value::trim_right(variable_text("M_USERID"));
  o.quoted = access::quoted_name(o.creator, o.name);
  return o;
}

void remove_listed_object(std::size_t pos) {
  value::Variables& variables = value::program_variables();
  for (std::string_view list : {"TNAME", "TABL_CREA"}) {
    Value* names = variables.find(list);
    if (names && names->is_array() && names->array()) value::array_delete(*names->array(), pos);
  }
  if (Value* listed = variables.find("CREA_ELEM"); listed && listed->is_number()) {
    *listed = Value(listed->number() - 1);
  }
}

}  // namespace kepla::lists
