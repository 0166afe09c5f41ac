#include "browse/row_browser.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "convert/date_form.h"
#include "convert/number_form.h"
#include "frame/error_box.h"
#include "lists/list_query.h"
#include "lists/working_variable.h"
#include "screen/format.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/table_browser.h"
#include "value/date.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::browse {

using access::O_CLCURS;
using access::O_CRCURS;
using access::O_CUBNDN;
using access::O_CUEXEC;
using access::O_DESCFL;
using access::O_ERRMESS;
using access::O_ERRNO;
using access::O_ERRWRITE;
using access::O_FTCURS;
using access::O_FTCURSA;
using access::O_NUMFLD;
using access::O_SETLONG;
using convert::O_DATE;
using convert::O_ORCLPNUM;
using lists::count_rows;
using lists::kCountWidth;
using lists::kShortCursor;
using lists::variable_text;
using value::blanks;
using value::make_array;
using value::ref;
using value::Value;

namespace {

// ROWIDs read per chunk (the length of A_ROWLOC) and their width.
constexpr long kChunk = 200;
constexpr std::size_t kRowidWidth = 18;
constexpr int kLongWidth = 1024;
constexpr std::size_t kNameWidth = 20;

constexpr std::string_view kLocCursor = "LOC_CURS";
constexpr std::string_view kSelCursor = "SEL_CURS";

// The layout letter of the program's date format (day/month/year) for
// O_DATE: dates are shown as they are entered everywhere else.
constexpr std::string_view kDateLayout = "B";

// The working variables of the browse that is open, and its grid.
struct BrowseVisit {
  Value& TABLE;
  Value& TOT_ROW;
  Value& A_ROWLOC;
  Value& M_ROWID;
  Value& CURR_ROW;
  Value& A_ROWID;
  Value& A_ROWTYPE;
  Value& M_SQLLOC;
  Value& M_SQLSEL;
  Value& F_NAME;
  Value& F_SIZE;
  Value& F_FSIZE;
  Value& F_TYPE;
  Value& M_FLDUP;
  Value& M_FLD;
  Value& F_NUMB;
  Value& F_NUMB1;
  Value& F_DATE;
  screen::TableBrowser* S_BRWSE = nullptr;
};

BrowseVisit* open_browse = nullptr;

// Makes the visit the open one for as long as it lives.
class OpenBrowse {
 public:
  explicit OpenBrowse(BrowseVisit& visit) : previous_(open_browse) { open_browse = &visit; }
  ~OpenBrowse() { open_browse = previous_; }
  OpenBrowse(const OpenBrowse&) = delete;
  OpenBrowse& operator=(const OpenBrowse&) = delete;

 private:
  BrowseVisit* previous_;
};

BrowseVisit& visit() {
  assert(open_browse && open_browse->S_BRWSE && "the browser's callbacks run only inside TV_BROWSE");
  return *open_browse;
}

// Closes "LOC_CURS" and "SEL_CURS" once: at Esc, or when the run of the
// browser ends otherwise, so that no cursor outlives it.
class BrowseCursors {
 public:
  BrowseCursors() = default;
  ~BrowseCursors() { close(); }
  BrowseCursors(const BrowseCursors&) = delete;
  BrowseCursors& operator=(const BrowseCursors&) = delete;
  void close() {
    if (closed_) return;
    closed_ = true;
    O_CLCURS(kLocCursor);
    O_CLCURS(kSelCursor);
  }

 private:
  bool closed_ = false;
};

long whole(const Value& v) { return static_cast<long>(v.number_or_zero()); }

long chunk(long row) { return (row - 1) / kChunk + 1; }

std::size_t column_count(const BrowseVisit& v) { return v.F_TYPE.array() ? v.F_TYPE.array()->size() : 0; }

Value& entry(Value& list, std::size_t pos) { return (*list.array())[pos - 1]; }

std::string type_letter(BrowseVisit& v, std::size_t c) {
  return std::string(entry(v.F_TYPE, c).text_or_empty());
}

// The ROWID query again from its first row.
void reopen_rowids(BrowseVisit& v) {
  O_CLCURS(kLocCursor);
  O_CRCURS(kLocCursor, v.M_SQLLOC.text(), kChunk);
}

void fetch_chunk(BrowseVisit& v) { O_FTCURS(kLocCursor, v.A_ROWLOC); }

// Fetches the row whose ROWID stands at M_ROWID of A_ROWLOC into M_FLDUP.
void fetch_row(BrowseVisit& v) {
  const long at = whole(v.M_ROWID);
  const value::Array& rowids = v.A_ROWLOC.array();
  if (at >= 1 && static_cast<std::size_t>(at) <= rowids->size()) {
    (*v.A_ROWID.array())[0] = (*rowids)[static_cast<std::size_t>(at - 1)];
  }
  O_CUEXEC(kSelCursor, v.A_ROWID);
  O_FTCURSA(kSelCursor, v.M_FLDUP);
}

// A refused skip: the column counter becomes "N". Past the last row it also
// ends the redisplay in progress, since every line still to come lies past
// the end. Above the first row it does not: the lines below, which do show
// rows, are still to be drawn.
int refuse(BrowseVisit& v, int n) {
  v.S_BRWSE->cargo() = Value("N");
  if (n > 0) v.S_BRWSE->set_stable(true);
  return 0;
}

// Moves the current row n rows (backwards when negative) and fetches it.
// Returns n, or 0 when the move would leave rows 1 to TOT_ROW (nothing
// moves) or when it is asked to move forwards from the last row.
int T_SKIP(int n) {
  BrowseVisit& v = visit();
  const long curr = whole(v.CURR_ROW);
  const long total = whole(v.TOT_ROW);
  const long at = whole(v.M_ROWID);
  if (curr + n > total || curr + n < 1) return refuse(v, n);
  if (n < 0) {
    if (curr == 1) return refuse(v, n);
    const long t = curr + n;
    if (at + n <= 0) {
      reopen_rowids(v);
      for (long q = 1; q <= chunk(t); ++q) {
        fetch_chunk(v);
        if (O_ERRNO().number_or_zero() != 0) break;
      }
      v.M_ROWID = Value(t - kChunk * (chunk(t) - 1));
    } else {
      v.M_ROWID = Value(at + n);
    }
    v.CURR_ROW = Value(t);
  } else {
    if (curr >= total) {
      v.CURR_ROW = Value(total);
      return 0;
    }
    const long t = curr + n;
    if (at + n > kChunk) {
      for (long q = chunk(curr); q < chunk(t); ++q) fetch_chunk(v);
      v.M_ROWID = Value(t - kChunk * (chunk(t) - 1));
    } else {
      v.M_ROWID = Value(at + n);
    }
    v.CURR_ROW = Value(t);
  }
  fetch_row(v);
  return n;
}

// The value of the next column of the current row, by the column counter
// (the grid's cargo): "F" before the first row is read, which reads it;
// "N" after a refused skip, which leaves the row as it stands (the grid has
// already moved to the row it asks for); otherwise the column number.
Value T_GETCOL() {
  BrowseVisit& v = visit();
  Value& counter = v.S_BRWSE->cargo();
  if (counter.is_text()) {
    if (counter.text() == "F") T_SKIP(1);
    counter = Value(1);
  }
  const std::size_t count = column_count(v);
  const std::size_t c = static_cast<std::size_t>(whole(counter));
  assert(c >= 1 && c <= count && "the counter always names a column");
  const std::string letter = type_letter(v, c);
  Value& fetched = entry(v.M_FLDUP, c);
  Value& shown = entry(v.M_FLD, c);
  if (letter == "C" || letter == "R" || letter == "M") {
    shown = fetched;
  } else if (letter == "N") {
    // A NULL number arrives as blanks: it is shown blank, not as 0.
    if (value::is_blank(fetched.text_or_empty())) {
      shown = Value("");
    } else {
      O_ORCLPNUM(fetched, ref(v.F_NUMB1));
      shown = v.F_NUMB1;
    }
  } else if (letter == "D") {
    O_DATE(fetched, ref(v.F_DATE), kDateLayout);
    shown = v.F_DATE;
  }
  counter = Value(c >= count ? 1.0 : static_cast<double>(c + 1));
  return shown;
}

// Puts the current row on the first row of the table and fetches it.
bool T_TOP() {
  BrowseVisit& v = visit();
  reopen_rowids(v);
  fetch_chunk(v);
  v.M_ROWID = Value(1);
  v.CURR_ROW = Value(1);
  fetch_row(v);
  return true;
}

// Puts the current row on the last row of the table without fetching it.
bool T_BOTTOM() {
  BrowseVisit& v = visit();
  while (O_ERRNO().number_or_zero() == 0) fetch_chunk(v);
  const value::ArrayData& rowids = *v.A_ROWLOC.array();
  long last = kChunk;
  for (std::size_t i = 0; i < rowids.size(); ++i) {
    if (value::is_blank(rowids[i].text_or_empty())) {
      last = i == 0 ? 1 : static_cast<long>(i);
      break;
    }
  }
  v.M_ROWID = Value(last);
  v.CURR_ROW = v.TOT_ROW;
  return true;
}

// Reads the column count of the table; a statement the server refuses
// (a table that does not exist or that the operator may not read) is
// shown with its own message and gives 0.
std::size_t field_count(const std::string& statement, bool& refused) {
  O_CRCURS(kShortCursor, statement, 1);
  const double error = O_ERRNO().number_or_zero();
  if (error != 0) {
    const std::string message(O_ERRMESS().text_or_empty());
    O_CLCURS(kShortCursor);
    O_ERRWRITE(error, message);
    refused = true;
    return 0;
  }
  const std::size_t count = static_cast<std::size_t>(O_NUMFLD(kShortCursor).number_or_zero());
  O_CLCURS(kShortCursor);
  return count;
}

// The initial M_FLD and M_FLDUP entries of each column by its type letter.
void fill_values(BrowseVisit& v, int long_width) {
  for (std::size_t c = 1; c <= column_count(v); ++c) {
    const std::string letter = type_letter(v, c);
    const std::size_t size = static_cast<std::size_t>(std::max(whole(entry(v.F_SIZE, c)), 0L));
    Value& shown = entry(v.M_FLD, c);
    Value& fetched = entry(v.M_FLDUP, c);
    if (letter == "C") {
      shown = Value(blanks(size));
      fetched = Value(blanks(size));
    } else if (letter == "N") {
      shown = Value(0);
      fetched = Value(blanks(size));
    } else if (letter == "D") {
      shown = Value(value::Date());
      fetched = Value(blanks(size));
    } else if (letter == "R") {
      shown = Value(blanks(kRowidWidth));
      fetched = Value(blanks(size));
    } else if (letter == "M") {
      shown = Value(blanks(static_cast<std::size_t>(long_width)));
      fetched = Value(blanks(static_cast<std::size_t>(long_width)));
    }
  }
}

int column_width(BrowseVisit& v, std::size_t c, int long_width) {
  const std::string letter = type_letter(v, c);
  if (letter == "N") return 10;
  if (letter == "D") return 8;
  if (letter == "M") return long_width;
  return static_cast<int>(whole(entry(v.F_SIZE, c)));
}

std::string heading(BrowseVisit& v, std::size_t c) {
  return value::trim_right(
      screen::fit_text(value::trim(entry(v.F_NAME, c).text_or_empty()), kNameWidth));
}

// Waits for the next key while the grid redraws: one step at a time, a key
// that arrives meanwhile ends the redraw for now.
int next_key(screen::TableBrowser& grid) {
  while (!grid.stabilize()) {
    const int key = screen::poll_key();
    if (key != screen::kNoKey) return key;
  }
  return screen::wait_key();
}

}  // namespace

bool TV_BROWSE(std::string_view table, int top, int left, int bottom, int right) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  BrowseVisit v{variables.declare("TABLE", Value(std::string(table))),
                variables.declare("TOT_ROW", Value(0)),
                variables.declare("A_ROWLOC", Value(make_array(kChunk, Value(blanks(kRowidWidth))))),
                variables.declare("M_ROWID", Value(0)),
                variables.declare("CURR_ROW", Value(0)),
                variables.declare("A_ROWID", Value(make_array(1, Value(blanks(kRowidWidth))))),
                variables.declare("A_ROWTYPE", Value(make_array(1))),
                variables.declare("M_SQLLOC", Value("")),
                variables.declare("M_SQLSEL", Value("")),
                variables.declare("F_NAME", Value(make_array(0))),
                variables.declare("F_SIZE", Value(make_array(0))),
                variables.declare("F_FSIZE", Value(make_array(0))),
                variables.declare("F_TYPE", Value(make_array(0))),
                variables.declare("M_FLDUP", Value(make_array(0))),
                variables.declare("M_FLD", Value(make_array(0))),
                variables.declare("F_NUMB", Value(blanks(kCountWidth))),
                variables.declare("F_NUMB1", Value(0)),
                variables.declare("F_DATE", Value(value::Date()))};
  const screen::ScreenImage BR_SCR = screen::save_screen();
  O_SETLONG(kLongWidth);

  const std::string all_rows = "SELECT * FROM " + value::substitute("&table");
  bool refused = false;
  const std::size_t count = field_count(all_rows, refused);
  if (count == 0) {
    if (!refused) O_ERRWRITE(4000, "No Fields in Table");
    frame::KEP_ERROR();
    return false;
  }

  v.F_NAME = Value(make_array(count, Value(blanks(kNameWidth))));
  v.F_SIZE = Value(make_array(count, Value(0)));
  v.F_FSIZE = Value(make_array(count, Value(0)));
  v.F_TYPE = Value(make_array(count, Value(" ")));
  v.M_FLD = Value(make_array(count));
  v.M_FLDUP = Value(make_array(count));
  O_CRCURS(kShortCursor, all_rows, 1);
  O_FTCURS(kShortCursor, 0);
  O_DESCFL(kShortCursor, v.F_SIZE, v.F_FSIZE, v.F_TYPE, v.F_NAME);
  O_CLCURS(kShortCursor);

  const std::string name = v.TABLE.text();
  count_rows("SELECT  COUNT(*) FROM " + name + " ", v.F_NUMB, v.TOT_ROW);
  if (whole(v.TOT_ROW) <= 0) {
    O_ERRWRITE(4001, "No Records to Browse");
    frame::KEP_ERROR();
    return false;
  }

  v.A_ROWTYPE = Value(make_array({Value("R")}));
  v.M_SQLLOC = Value("SELECT ROWID FROM " + name);
  v.M_SQLSEL = Value("SELECT * FROM " + name + " WHERE ROWID = :1");
  BrowseCursors cursors;
  O_CRCURS(kLocCursor, v.M_SQLLOC.text(), kChunk);
  O_FTCURS(kLocCursor, v.A_ROWLOC);
  O_CRCURS(kSelCursor, v.M_SQLSEL.text(), 1);
  O_CUBNDN(kSelCursor, v.A_ROWID, v.A_ROWTYPE);

  const int long_width = static_cast<int>(O_SETLONG().number_or_zero());
  fill_values(v, long_width);

  screen::TableBrowser S_BRWSE(top + 1, left + 1, bottom - 1, right - 1);
  v.S_BRWSE = &S_BRWSE;
  OpenBrowse open(v);
  S_BRWSE.set_colour_spec(variable_text("P_COLAWIND"));
  S_BRWSE.set_go_top(T_TOP);
  S_BRWSE.set_go_bottom(T_BOTTOM);
  S_BRWSE.set_skip(T_SKIP);
  S_BRWSE.cargo() = Value("F");
  for (std::size_t c = 1; c <= count; ++c) {
    S_BRWSE.add_column({heading(v, c), column_width(v, c, long_width), T_GETCOL, {1, 2}, "", "─"});
  }

  const std::string BR_COL = screen::set_colour();
  screen::set_colour("N/N");
  screen::clear_region(top + 1, left + 1, bottom + 1, right + 1);
  screen::set_colour(BR_COL);
  screen::draw_box(top, left, bottom, right, screen::kSingleLine);

  const long page = bottom - (top + 1);
  for (;;) {
    const int key = next_key(S_BRWSE);
    const long curr = whole(v.CURR_ROW);
    const long total = whole(v.TOT_ROW);
    if (key == screen::kEsc) break;
    switch (key) {
      case screen::kDown:
        if (curr != total) S_BRWSE.down();
        break;
      case screen::kUp:
        if (curr != 1) S_BRWSE.up();
        break;
      case screen::kLeft:
        S_BRWSE.left();
        break;
      case screen::kRight:
        S_BRWSE.right();
        break;
      case screen::kPgDn:
        if (curr + page <= total) S_BRWSE.page_down();
        break;
      case screen::kPgUp:
        if (curr - page >= 1) S_BRWSE.page_up();
        break;
      case screen::kCtrlLeft:
        S_BRWSE.pan_left();
        break;
      case screen::kCtrlRight:
        S_BRWSE.pan_right();
        break;
      default:
        break;
    }
  }
  cursors.close();
  screen::restore_screen(BR_SCR);
  return true;
}

}  // namespace kepla::browse
