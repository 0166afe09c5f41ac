/*
 * Shows a table's indexes one at a time in a window and lets a pointer walk the columns of the
 * index on view. INDX_SHOW counts the index rows, sizes its lists by that count, has load_indexes
 * fill them, then redraws through show_index as Up and Down change I2CNT. Each redraw reloads
 * A_ICOL for the current index, and COL_SHOW, entered with PgDn, finds that list by its variable
 * name. The state is therefore in program variables, which IndexVisit only refers to.
 */
#include "browse/index_viewer.h"

#include <string>

#include "frame/error_box.h"
#include "frame/status_line.h"
#include "lists/catalog_read.h"
#include "lists/list_query.h"
#include "lists/working_variable.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::browse {

using frame::KEP_ERROR;
using frame::KEP_STATUS;
using lists::count_rows;
using lists::element_text;
using lists::fetch_rows;
using lists::kCountWidth;
using lists::list_length;
using lists::OneRow;
using lists::read_list;
using lists::remove_blank_entries;
using lists::variable_text;
using lists::working_variable;
using value::Array;
using value::blanks;
using value::element;
using value::make_array;
using value::quoted_literal;
using value::ref;
using value::substitute;
using value::Value;

namespace {

// show_index fills these rows and COL_SHOW scrolls them, so both take the bounds from here: 18 -
// 13 + 1 = 6 names, between the divider at row 12 and the frame at row 19.
constexpr int kFirstColumnRow = 13;
constexpr int kLastColumnRow = 18;
constexpr int kColumnsShown = kLastColumnRow - kFirstColumnRow + 1;

const std::string kMask30(30, 'X');
const std::string kMask31(31, 'X');

// The working variables of one visit of the viewer.
struct IndexVisit {
  Value& TAB_NAME;
  Value& ICNT;
  Value& ICNT1;
  Value& A_INAME;
  Value& A_ICREA;
  Value& A_IORDER;
  Value& A_ITYPE;
  Value& I2CNT;
  Value& TMP;
  Value& CREA_CNT;
  Value& CREA_CNT1;
  Value& A_ICOL;
  Value& P2KEY;
};

std::size_t position(const Value& number) { return list_length(number); }

// The condition on the table name: the index table's first column equal to
// the name as a literal; column_and_equals is the template of the column
// and "=", with the spacing each statement is written with.
std::string table_condition(const IndexVisit& v, const char* column_and_equals) {
  // The name is appended after the substitution, so an & in a table name is not expanded by this
  // call.
  return substitute(column_and_equals) + quoted_literal(v.TAB_NAME.text_or_empty());
}

void load_indexes(IndexVisit& v) {
  const std::string from = " FROM " + variable_text("INDEX_TABL") + " WHERE ";
  const std::string columns =
      substitute("SELECT DISTINCT &Index_col2, &Index_col3, &Index_col4, &Index_col5") + from;
  // A single row is fetched into plain values and copied to element 0, so that show_index can read
  // one row and many alike. ICNT1 stays 1 on this path.
  if (position(v.ICNT1) == 1) {
    Value name(blanks(30)), creator(blanks(30)), order(blanks(4)), type(blanks(10));
    fetch_rows(columns + table_condition(v, "&Index_col1   = ") + " ", 1, ref(name), ref(creator),
               ref(order), ref(type));
    (*v.A_INAME.array())[0] = name;
    (*v.A_ICREA.array())[0] = creator;
    (*v.A_IORDER.array())[0] = order;
    (*v.A_ITYPE.array())[0] = type;
    return;
  }
  fetch_rows(columns + table_condition(v, "&Index_col1 = ") + " ", position(v.ICNT1), v.A_INAME,
             v.A_ICREA, v.A_IORDER, v.A_ITYPE);
  // ICNT1 counted table rows, but the fetch returns distinct ones, so the ends of the lists can
  // stay blank. Three rows of which two agree in all four selected columns fill two entries; one
  // is removed and ICNT1 becomes 3 - 1 = 2. All four lists go in together to keep their entries
  // aligned.
  std::size_t removed = remove_blank_entries(
      {v.A_INAME.array(), v.A_ICREA.array(), v.A_IORDER.array(), v.A_ITYPE.array()});
  v.ICNT1 = Value(static_cast<double>(position(v.ICNT1) - removed));
}

void draw_box() {
  // The shadow goes first, one row and one column further on; the window then covers all of it but
  // row 20 and column 76.
  screen::set_colour(variable_text("P_COLSHADE"));
  screen::clear_region(7, 36, 20, 76);
  screen::set_colour(variable_text("P_COLAWIND"));
  screen::clear_region(6, 35, 19, 75);
  screen::draw_box(6, 35, 19, 75, screen::kSingleLine);
  screen::say(6, 49, "┤Index├");
}

void draw_labels(const IndexVisit& v) {
  screen::say(7, 36, "Index:       of:");
  // The total is drawn only here, so load_indexes must have corrected ICNT1 before; show_index
  // redraws just the position.
  screen::say_picture(7, 53, v.ICNT1, "999");
  screen::say(8, 36, "Name   :");
  screen::say(9, 36, "Creator:");
  screen::say(10, 36, "Asc/Des:");
  screen::say(11, 36, "Type   :");
  screen::draw_box(12, 36, 12, 74, screen::kSingleLine);
}

void show_index(IndexVisit& v) {
  // Column 36 holds COL_SHOW's pointer and 37 to 66 a name of 30 characters. Without this, an
  // index with fewer columns would leave names of the previous one on screen.
  screen::clear_region(kFirstColumnRow, 36, kLastColumnRow, 66);
  const std::size_t at = position(v.I2CNT);
  screen::say_picture(7, 44, v.I2CNT, "999");
  screen::say_picture(8, 44, element(v.A_INAME, at), kMask30);
  screen::say_picture(9, 44, element(v.A_ICREA, at), kMask30);
  screen::say_picture(10, 44, element(v.A_IORDER, at), kMask30);
  screen::say_picture(11, 44, element(v.A_ITYPE, at), kMask30);

  // Trimmed because the blanks that pad a list entry would otherwise become part of the literal.
  v.TMP = Value(value::trim(element(v.A_INAME, at).text_or_empty()));
  const std::string condition = " FROM " + variable_text("INDEX_TABL") + " WHERE " +
                                substitute("&Index_col2 = ") + quoted_literal(v.TMP.text()) + " ";
  lists::run_catalog_reads({{"INDEX_TABL", [&] {
                               read_list(substitute("SELECT  COUNT(&Index_col6)") + condition,
                                         substitute("SELECT  &Index_col6") + condition, v.CREA_CNT,
                                         v.CREA_CNT1, v.A_ICOL, 30, OneRow::kAsText);
                             }}});
  KEP_ERROR();  // a column list that cannot be read is told
  // COL_SHOW takes the size of this list as the number of columns, so blank entries would let its
  // pointer move past the last name.
  remove_blank_entries({v.A_ICOL.array()});

  const Array& list = v.A_ICOL.array();
  // Names beyond the sixth stay in A_ICOL: of eight, six fill rows 13 to 18 and COL_SHOW scrolls
  // to the other two.
  for (std::size_t i = 0; i < list->size() && i < kColumnsShown; ++i) {
    const Value& name = (*list)[i];
    if (!name.is_text() || name.text().empty()) break;
    screen::say_picture(kFirstColumnRow + static_cast<int>(i), 37, name, kMask30);
  }
}

}  // namespace

bool INDX_SHOW(std::size_t p) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  // The initialisers follow the order of IndexVisit's fields. All are Value references, so two of
  // them swapped would still compile.
  IndexVisit v{variables.declare("TAB_NAME", Value(value::trim(element_text("TNAME", p)))),
               variables.declare("ICNT", Value(blanks(kCountWidth))),
               variables.declare("ICNT1", Value(0)),
               working_variable("A_INAME"),
               variables.declare("A_ICREA"),
               variables.declare("A_IORDER"),
               variables.declare("A_ITYPE"),
               variables.declare("I2CNT", Value(1)),
               variables.declare("TMP", Value("")),
               working_variable("CREA_CNT"),
               working_variable("CREA_CNT1"),
               working_variable("A_ICOL"),
               variables.declare("P2KEY", Value(0))};
  // These two may be reused from the open screen with another kind of value. The count needs a
  // text, and show_index calls array() on A_ICOL, so each gets a fitting start value.
  if (!v.CREA_CNT.is_text()) v.CREA_CNT = Value(blanks(kCountWidth));
  if (!v.A_ICOL.is_array()) v.A_ICOL = Value(make_array(1, Value(blanks(30))));

  // The screen is saved before "Wait" is shown, so that leaving the viewer
  // does not bring the message back onto the status line.
  const screen::ScreenImage KEP_SCR3 = screen::save_screen();
  KEP_STATUS("Wait");
  lists::run_catalog_reads({{"INDEX_TABL", [&v] {
                               // DISTINCT applies to the single row that COUNT returns, not to the
                               // names counted, so an index recorded in three rows counts as 3.
                               // That makes the count an upper limit for the distinct rows
                               // load_indexes fetches.
                               count_rows(substitute("SELECT DISTINCT COUNT(&Index_col2)") +
                                              " FROM " + variable_text("INDEX_TABL") + " WHERE " +
                                              table_condition(v, "&Index_col1   = ") + " ",
                                          v.ICNT, v.ICNT1);
                             }}});
  const std::size_t count = position(v.ICNT1);
  if (count == 0) {
    KEP_STATUS();
    KEP_ERROR();  // a count that failed is told
    return true;
  }

  // The lists must exist at full size before load_indexes runs, since it writes into them; the
  // widths match its single-row values.
  v.A_INAME = Value(make_array(count, Value(blanks(30))));
  v.A_ICREA = Value(make_array(count, Value(blanks(30))));
  v.A_IORDER = Value(make_array(count, Value(blanks(4))));
  v.A_ITYPE = Value(make_array(count, Value(blanks(10))));
  lists::run_catalog_reads({{"INDEX_TABL", [&v] { load_indexes(v); }}});
  KEP_STATUS();
  KEP_ERROR();  // indexes that cannot be read are told; the viewer shows what was read

  draw_box();
  draw_labels(v);
  show_index(v);
  for (;;) {
    const int key = screen::wait_key();
    v.P2KEY = Value(key);
    // Both are read afresh for each key, because the moves below replace I2CNT.
    const std::size_t last = position(v.ICNT1);
    const std::size_t at = position(v.I2CNT);
    if (key == screen::kEsc) {
      screen::restore_screen(KEP_SCR3);
      return true;
    }
    if (key == screen::kDown) {
      // The list wraps: with three indexes, Down on 3 goes to 1, and Up on 1 goes to 3.
      v.I2CNT = Value(static_cast<double>(at >= last ? 1 : at + 1));
      show_index(v);
    } else if (key == screen::kUp) {
      v.I2CNT = Value(static_cast<double>(at <= 1 ? last : at - 1));
      show_index(v);
    } else if (key == screen::kPgDn) {
      // Esc inside COL_SHOW only ends the pointer and returns to this loop; another Esc leaves the
      // viewer. Any scrolling done there stays until show_index next redraws.
      COL_SHOW();
    }
  }
}

bool COL_SHOW() {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  Value& T_ROW = variables.declare("T_ROW", Value(kFirstColumnRow));
  Value& T_CNT = variables.declare("T_CNT", Value(1));
  const Value* columns = variables.find("A_ICOL");
  // A missing or empty list gives 0, and then neither Down nor Up can move.
  const std::size_t length =
      columns && columns->is_array() && columns->array() ? columns->array()->size() : 0;
  for (;;) {
    int row = static_cast<int>(T_ROW.number());
    std::size_t at = position(T_CNT);
    // T_ROW is the screen row and T_CNT the position in the list, from 1; they part once the names
    // scroll. Keys that move nothing come back here with both unchanged.
    screen::say(row, 36, ">");
    const int key = screen::wait_key();
    if (key == screen::kEsc || key == screen::kPgUp) {
      screen::say(row, 36, " ");
      return true;
    }
    if (key == screen::kDown) {
      // Unlike the index list, this one stops at its ends.
      if (at + 1 > length) continue;
      ++at;
      if (row + 1 > kLastColumnRow) {
        // The pointer stays on row 18 and the names move instead: from name 6 of 8, Down scrolls
        // by one and name 7 is written on row 18 below. The region starts at column 37, so the
        // pointer in column 36 is not scrolled.
        screen::scroll_region(kFirstColumnRow, 37, kLastColumnRow, 67, 1);
      } else {
        screen::say(row, 36, " ");
        ++row;
      }
    } else if (key == screen::kUp) {
      if (at < 2) continue;
      --at;
      if (row - 1 < kFirstColumnRow) {
        // The same at the top: with names 2 to 7 on view and the pointer on name 2, Up scrolls
        // back and writes name 1 on row 13.
        screen::scroll_region(kFirstColumnRow, 37, kLastColumnRow, 67, -1);
      } else {
        screen::say(row, 36, " ");
        --row;
      }
    } else {
      continue;
    }
    T_ROW = Value(row);
    T_CNT = Value(static_cast<double>(at));
    screen::say(row, 36, ">");
    // A scroll needs the name at the pointer written anew; after a plain move this repeats what is
    // there. columns cannot be null here, since a move needs a list of at least two names.
    screen::say_picture(row, 37, element(*columns, at), kMask31);
  }
}

}  // namespace kepla::browse
