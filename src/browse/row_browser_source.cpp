#include "browse/row_browser_source.h"

#include <algorithm>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "convert/date_form.h"
#include "lists/csv_export.h"
#include "convert/number_form.h"
#include "frame/break_on_esc.h"
#include "screen/format.h"
#include "screen/input.h"
#include "value/date.h"
#include "value/text.h"

namespace kepla::browse {

using access::O_CLCURS;
using access::O_CRCURS;
using access::O_CUBNDN;
using access::O_CUEXEC;
using access::O_ERRMESS;
using access::O_ERRNO;
using access::O_ERRWRITE;
using access::O_FTCURS;
using access::O_FTCURSA;
using access::O_READTOT;
using access::O_SETLONG;
using screen::RowRead;
using value::blanks;
using value::make_array;
using value::Value;

namespace {

constexpr std::int64_t kChunk = 200;
constexpr std::size_t kRowidWidth = 18;
constexpr std::size_t kNameWidth = 20;
constexpr double kNumericOverflow = -1426;

constexpr std::string_view kLocCursor = "LOC_CURS";
constexpr std::string_view kSelCursor = "SEL_CURS";
constexpr std::string_view kValueCursor = "VAL_CURS";
constexpr std::string_view kFindCursor = "FND_CURS";

// A view's answer to its ROWIDs in descending order (ORA-00439, negated as
// the error state keeps it).
constexpr double kNoDescendingRead = -439;

// The layout letter of the program's date format (day/month/year) for
// O_DATE: dates are shown as they are entered everywhere else.
constexpr std::string_view kDateLayout = "B";

std::int64_t chunk_of(std::int64_t row) { return (row - 1) / kChunk + 1; }

Value& entry(Value& list, std::size_t pos) { return (*list.array())[pos - 1]; }

// Whether the last call of a read of its own (a whole value, a search)
// succeeded: failures are negative numbers, the end of the rows a positive
// code. Such a read tells its own outcome; it is kept apart from failed().
bool fetch_succeeded() { return O_ERRNO().number_or_zero() >= 0; }

}  // namespace

RowBrowserSource::RowBrowserSource(std::string table, std::vector<BrowsedColumn> columns, std::int64_t total,
                                   int long_width)
    : table_(std::move(table)),
      columns_(std::move(columns)),
      total_(total),
      long_width_(long_width),
      A_ROWLOC(make_array(kChunk, Value(blanks(kRowidWidth)))),
      A_ROWID(make_array(1, Value(blanks(kRowidWidth)))),
      A_ROWTO(make_array(1, Value(blanks(kRowidWidth)))),
      M_FLDUP(make_array(columns_.size())),
      F_NUMB1(0),
      F_DATE(value::Date()) {
  // Each entry of M_FLDUP caps what a fetch stores in it.
  for (std::size_t c = 1; c <= columns_.size(); ++c) {
    const BrowsedColumn& column = columns_[c - 1];
    const std::size_t size = static_cast<std::size_t>(std::max(column.size, 0L));
    entry(M_FLDUP, c) = Value(blanks(column.letter == "M" ? static_cast<std::size_t>(long_width_) : size));
  }
  const frame::BreakOnEsc esc_stops_it;
  O_CRCURS(kSelCursor, "SELECT * FROM " + table_ + " WHERE ROWID = :1", 1);
  failed();
  O_CUBNDN(kSelCursor, A_ROWID, Value(make_array({Value("R")})));
}

RowBrowserSource::~RowBrowserSource() { O_CLCURS(kSelCursor); }

// Whether the last call failed: failures are recorded as negative numbers,
// the end of the rows as a positive code. The first failure is kept.
bool RowBrowserSource::failed() {
  const double code = O_ERRNO().number_or_zero();
  if (code >= 0) return false;
  if (failure_code_ == 0) {
    failure_code_ = code;
    failure_text_ = std::string(O_ERRMESS().text_or_empty());
  }
  return true;
}

bool RowBrowserSource::keep_failure() {
  if (failure_code_ == 0) return false;
  O_ERRWRITE(failure_code_, failure_text_);
  failure_code_ = 0;
  failure_text_.clear();
  return true;
}

screen::SourceColumn RowBrowserSource::column(std::size_t c) const {
  const BrowsedColumn& column = columns_[c];
  int width = static_cast<int>(column.size);
  if (column.letter == "N") width = 10;
  if (column.letter == "D") width = 8;
  if (column.letter == "M") width = long_width_;
  // A LONG or a wide text is fitted to its values on the first page.
  const bool fitted = column.letter == "M" || (column.letter == "C" && width > screen::kFittedWidth);
  return {value::trim_right(screen::fit_text(value::trim(column.name), kNameWidth)), width, false,
          fitted ? screen::kFittedWidth : 0};
}

// Reads ROWIDs into A_ROWLOC with statement (bound to the ROWIDs from and
// to when given) and ends the statement. Returns false when the read
// failed; A_ROWLOC then holds nothing of use. Entries past the last ROWID
// read are blank. No chunk counts as loaded until the caller says which.
bool RowBrowserSource::read_chunk(const std::string& statement, const std::string* from, const std::string* to) {
  loaded_chunk_ = 0;  // the caller names the chunk once it is read
  loaded_tail_ = -1;
  const frame::BreakOnEsc esc_stops_it;
  O_CRCURS(kLocCursor, statement, kChunk);
  if (from && !failed()) {
    (*A_ROWID.array())[0] = Value(*from);
    if (to) {
      (*A_ROWTO.array())[0] = Value(*to);
      O_CUBNDN(kLocCursor, A_ROWID, A_ROWTO, Value(make_array({Value("R"), Value("R")})));
      O_CUEXEC(kLocCursor, A_ROWID, A_ROWTO);
    } else {
      O_CUBNDN(kLocCursor, A_ROWID, Value(make_array({Value("R")})));
      O_CUEXEC(kLocCursor, A_ROWID);
    }
  }
  bool read = !failed();
  if (read) {
    O_FTCURS(kLocCursor, A_ROWLOC);
    read = !failed();
  }
  loaded_rows_ = read ? static_cast<std::int64_t>(O_READTOT(kLocCursor).number_or_zero()) : 0;
  O_CLCURS(kLocCursor);
  // A fetch that finds no row leaves the list as it was.
  if (loaded_rows_ == 0)
    for (Value& rowid : *A_ROWLOC.array()) rowid = Value(blanks(kRowidWidth));
  return read;
}

// In ROWID order: the ROWIDs > (or >=) :1 and below :2. In a column's
// order, the key of a row is (whether the column is NULL, its value, its
// ROWID), ascending or all descending, so that NULLs come last (first when
// descending) on every server; a bound is a row's ROWID, whose key the
// statement reads by it, so no value of the column is ever bound.
std::string RowBrowserSource::rowid_statement(std::string_view op, bool upper) const {
  const std::string base = "SELECT ROWID FROM " + table_;
  if (sort_column_ < 0) {
    std::string statement = base;
    if (!op.empty()) statement += " WHERE ROWID " + std::string(op) + " :1" + (upper ? " AND ROWID < :2" : "");
    return statement + " ORDER BY ROWID";
  }
  const std::string c = value::trim(columns_[static_cast<std::size_t>(sort_column_)].name);
  const std::string null_flag = "DECODE(" + c + ", NULL, 1, 0)";
  const std::string gt = sort_descending_ ? " < " : " > ";
  // Rows at or after (op ">=") or after (op ">") the row whose ROWID is p
  // in the order; never unknown, so that NOT gives the rows before it.
  auto after = [&](const std::string& p, std::string_view row_op) {
    auto of = [&](const std::string& expression) {
      return "(SELECT " + expression + " FROM " + table_ + " WHERE ROWID = " + p + ")";
    };
    std::string rowid_op(row_op);
    if (sort_descending_) rowid_op = row_op == ">" ? "<" : "<=";
    return "(" + null_flag + gt + of(null_flag) + " OR (" + null_flag + " = " + of(null_flag) + " AND ((" +
           of(null_flag) + " = 0 AND " + c + gt + of(c) + ") OR ((" + c + " = " + of(c) + " OR " + c +
           " IS NULL) AND ROWID " + rowid_op + " " + p + "))))";
  };
  std::string statement = base;
  if (!op.empty()) statement += " WHERE " + after(":1", op) + (upper ? " AND NOT " + after(":2", ">=") : "");
  return statement + order_clause();
}

// The ORDER BY of the order the rows are read in.
std::string RowBrowserSource::order_clause() const {
  if (sort_column_ < 0) return " ORDER BY ROWID";
  const std::string c = value::trim(columns_[static_cast<std::size_t>(sort_column_)].name);
  const std::string direction = sort_descending_ ? " DESC" : "";
  return " ORDER BY DECODE(" + c + ", NULL, 1, 0)" + direction + ", " + c + direction + ", ROWID" + direction;
}

screen::Exported RowBrowserSource::export_rows(const std::string& path,
                                               const std::function<bool(std::int64_t)>& progress,
                                               std::int64_t& rows, std::string& message) {
  // A view has no order of ROWIDs to keep: its rows go in its own order.
  const std::string order = sort_column_ < 0 && is_view() ? "" : order_clause();
  return lists::told_export(lists::export_csv("SELECT * FROM " + table_ + order, path, progress), rows, message);
}

bool RowBrowserSource::sort_by(std::size_t column, screen::Order order) {
  if (column >= columns_.size()) return false;
  const std::string& letter = columns_[column].letter;
  if (order != screen::Order::table && letter != "C" && letter != "N" && letter != "D") return false;
  sort_column_ = order == screen::Order::table ? -1 : static_cast<int>(column);
  sort_descending_ = order == screen::Order::descending;
  chunk_starts_.clear();
  tail_starts_.clear();
  loaded_chunk_ = 0;
  loaded_tail_ = -1;
  loaded_rows_ = 0;
  return true;
}

// The ROWIDs of chunk `chunk` end after `rows` of them (fewer than a chunk):
// it is the last chunk, and the total follows what is there.
void RowBrowserSource::chunk_ends_at(std::int64_t chunk, std::int64_t rows) {
  total_ = std::min(total_, kChunk * (chunk - 1) + rows);
  chunk_starts_.resize(static_cast<std::size_t>(rows > 0 ? chunk : chunk - 1));
}

// Reads the chunk after the last one whose first ROWID is known, into
// A_ROWLOC: the first chunk from the table's first ROWID, any other from
// the last ROWID of the one before (which A_ROWLOC must hold, in full).
RowRead RowBrowserSource::read_next_chunk() {
  const std::int64_t next = static_cast<std::int64_t>(chunk_starts_.size()) + 1;
  bool read = false;
  if (next == 1) {
    read = read_chunk(rowid_statement("", false), nullptr, nullptr);
  } else {
    const std::string last(entry(A_ROWLOC, kChunk).text_or_empty());
    read = read_chunk(rowid_statement(">", false), &last, nullptr);
  }
  if (!read) return RowRead::past_end;
  if (loaded_rows_ > 0) {
    chunk_starts_.emplace_back(entry(A_ROWLOC, 1).text_or_empty());
    loaded_chunk_ = next;
  }
  if (loaded_rows_ < kChunk) chunk_ends_at(next, loaded_rows_);
  return loaded_rows_ > 0 ? RowRead::row : RowRead::past_end;
}

// Puts chunk `chunk` into A_ROWLOC. A chunk whose first ROWID is known is
// read from it, up to the next chunk's first ROWID when that is known too;
// a chunk beyond is reached chunk by chunk from the last one known, with a
// look for Esc between two reads.
RowRead RowBrowserSource::load_chunk(std::int64_t chunk) {
  if (chunk == loaded_chunk_) return RowRead::row;
  const std::int64_t known = static_cast<std::int64_t>(chunk_starts_.size());
  if (chunk <= known) {
    const std::string& from = chunk_starts_[static_cast<std::size_t>(chunk - 1)];
    bool read = false;
    if (chunk < known) {
      const std::string to = chunk_starts_[static_cast<std::size_t>(chunk)];
      read = read_chunk(rowid_statement(">=", true), &from, &to);
    } else {
      const std::string start = from;
      read = read_chunk(rowid_statement(">=", false), &start, nullptr);
      if (read && loaded_rows_ < kChunk) chunk_ends_at(chunk, loaded_rows_);
    }
    if (!read) return RowRead::past_end;
    loaded_chunk_ = chunk;
    return RowRead::row;
  }
  // The last chunk known must be held whole to read on from its end.
  if (known > 0) {
    if (RowRead got = load_chunk(known); got != RowRead::row) return got;
    if (loaded_rows_ < kChunk) return RowRead::past_end;
  }
  for (std::int64_t reads = 0; static_cast<std::int64_t>(chunk_starts_.size()) < chunk; ++reads) {
    if (reads > 0 && screen::escape_pressed()) return RowRead::stopped;
    if (RowRead got = read_next_chunk(); got != RowRead::row) return got;
    if (static_cast<std::int64_t>(chunk_starts_.size()) < chunk && loaded_rows_ < kChunk) return RowRead::past_end;
  }
  return RowRead::row;
}

// Reads tail chunk `chunk`, whose largest ROWID is known, into A_ROWLOC in
// descending order, down to the next one's largest when that is known too.
bool RowBrowserSource::read_known_tail(std::int64_t chunk) {
  const std::string base = "SELECT ROWID FROM " + table_;
  const std::string from = tail_starts_.at(chunk);
  bool read = false;
  if (auto below = tail_starts_.find(chunk + 1); below != tail_starts_.end()) {
    const std::string to = below->second;
    read = read_chunk(base + " WHERE ROWID <= :1 AND ROWID > :2 ORDER BY ROWID DESC", &from, &to);
  } else {
    read = read_chunk(base + " WHERE ROWID <= :1 ORDER BY ROWID DESC", &from, nullptr);
  }
  if (!read) return false;
  loaded_tail_ = chunk;
  loaded_up_ = false;
  return true;
}

// Reads tail chunk `chunk` next to the one A_ROWLOC holds (in full): below
// it (descending from its smallest ROWID) or above it (ascending from its
// largest); tail chunk 0 with nothing held, from the table's last ROWID.
// Its largest ROWID becomes known. A descending read the server refuses (a
// view) turns the tail off.
bool RowBrowserSource::read_next_tail(std::int64_t chunk) {
  const std::string base = "SELECT ROWID FROM " + table_;
  bool read = false;
  bool up = false;
  if (loaded_tail_ < 0) {
    // A view refuses the descending read (its snapshot reads forward only):
    // that is no failure to tell, and its rows are read from the first one.
    if (is_view()) {
      tail_readable_ = false;
      return false;
    }
    read = read_chunk(base + " ORDER BY ROWID DESC", nullptr, nullptr);
    if (!read) tail_readable_ = false;
  } else if (chunk > loaded_tail_) {
    const std::string smallest(entry(A_ROWLOC, loaded_up_ ? 1 : static_cast<std::size_t>(kChunk)).text_or_empty());
    read = read_chunk(base + " WHERE ROWID < :1 ORDER BY ROWID DESC", &smallest, nullptr);
  } else {
    const std::string largest(
        entry(A_ROWLOC, loaded_up_ ? static_cast<std::size_t>(loaded_rows_) : 1).text_or_empty());
    read = read_chunk(base + " WHERE ROWID > :1 ORDER BY ROWID", &largest, nullptr);
    up = true;
  }
  if (!read) return false;
  loaded_tail_ = chunk;
  loaded_up_ = up;
  if (loaded_rows_ > 0 && (!up || loaded_rows_ == kChunk))
    tail_starts_[chunk] = std::string(entry(A_ROWLOC, up ? static_cast<std::size_t>(loaded_rows_) : 1).text_or_empty());
  return true;
}

// The known tail chunk nearest `chunk`, or -1 when none is known.
std::int64_t RowBrowserSource::nearest_tail(std::int64_t chunk) const {
  std::int64_t best = -1;
  auto above = tail_starts_.lower_bound(chunk);
  if (above != tail_starts_.end()) best = above->first;
  if (above != tail_starts_.begin()) {
    const std::int64_t below = std::prev(above)->first;
    if (best < 0 || chunk - below < best - chunk) best = below;
  }
  return best;
}

// Puts tail chunk `chunk` into A_ROWLOC: a known one at once, any other
// reached tail chunk by tail chunk from the known one nearest it (or from
// tail chunk 0), with a look for Esc between two reads.
RowRead RowBrowserSource::load_tail_chunk(std::int64_t chunk) {
  if (chunk == loaded_tail_) return RowRead::row;
  if (tail_starts_.count(chunk)) return read_known_tail(chunk) ? RowRead::row : RowRead::past_end;
  std::int64_t from = nearest_tail(chunk);
  if (from < 0) {
    if (!read_next_tail(0)) return RowRead::past_end;
    from = 0;
  } else if (loaded_tail_ != from && !read_known_tail(from)) {
    return RowRead::past_end;
  }
  const std::int64_t step = chunk > from ? 1 : -1;
  for (std::int64_t next = from + step, reads = 0; loaded_tail_ != chunk; next += step, ++reads) {
    if (loaded_rows_ < kChunk) {
      // The ROWIDs ended before the chunk: the table holds fewer rows than
      // counted.
      if (step > 0) total_ = std::min(total_, kChunk * (next - 1) + loaded_rows_);
      return RowRead::past_end;
    }
    if (reads > 0 && screen::escape_pressed()) return RowRead::stopped;
    if (!read_next_tail(next)) return RowRead::past_end;
  }
  return RowRead::row;
}

// Whether row is read from the far end: the operator has asked for the last
// rows or a search has found a row, row lies beyond the chunk after the
// last one known from the first row, and the tail chunks known reach it
// with fewer reads than the chunks known from the first row.
bool RowBrowserSource::tail_reaches(std::int64_t row) const {
  const std::int64_t known = static_cast<std::int64_t>(chunk_starts_.size());
  const std::int64_t chunk = chunk_of(row);
  if (sort_column_ >= 0 || !tail_readable_ || (!far_end_ && tail_starts_.empty()) || chunk <= known + 1)
    return false;
  const std::int64_t tail = (total_ - row) / kChunk;
  const std::int64_t nearest = nearest_tail(tail);
  const std::int64_t reads = nearest < 0 ? tail + 1 : (nearest > tail ? nearest - tail : tail - nearest);
  return reads < chunk - known;
}

// Puts row `row`'s ROWID into A_ROWID, reading the chunk that holds it.
RowRead RowBrowserSource::locate(std::int64_t row) {
  if (row < 1 || row > total_) return RowRead::past_end;
  if (tail_total_ != total_) {
    // The count has followed deleted rows: the tail's numbers are stale.
    tail_starts_.clear();
    if (loaded_tail_ >= 0) {
      loaded_tail_ = -1;
      loaded_rows_ = 0;
    }
    tail_total_ = total_;
  }
  std::int64_t at = 0;
  if (tail_reaches(row)) {
    const std::int64_t tail = (total_ - row) / kChunk;
    if (RowRead got = load_tail_chunk(tail); got != RowRead::row) {
      if (tail_readable_) return got;
    } else {
      // Rows above row in its tail chunk: the entries before it when held
      // in descending order, after it in ascending.
      const std::int64_t above = total_ - row - kChunk * tail;
      at = loaded_up_ ? loaded_rows_ - above : above + 1;
      if (at < 1 || at > loaded_rows_) {
        // The ROWIDs read with no bound below ended here: the table holds
        // fewer rows than counted.
        if (!loaded_up_ && !tail_starts_.count(tail + 1)) total_ = std::min(total_, kChunk * tail + loaded_rows_);
        return RowRead::gone;
      }
    }
  }
  if (at == 0) {
    const std::int64_t chunk = chunk_of(row);
    if (RowRead got = load_chunk(chunk); got != RowRead::row) return got;
    at = row - kChunk * (chunk - 1);
    if (at > loaded_rows_) {
      // Past the ROWIDs of a chunk that ends before its next one begins: the
      // rows there were deleted. Past those of the last chunk: the total has
      // followed.
      return row > total_ ? RowRead::past_end : RowRead::gone;
    }
  }
  (*A_ROWID.array())[0] = entry(A_ROWLOC, static_cast<std::size_t>(at));
  return RowRead::row;
}

RowRead RowBrowserSource::read_row(std::int64_t row, std::vector<Value>& cells) {
  if (RowRead got = locate(row); got != RowRead::row) return got;
  // A LONG comes without padding, and the length of an entry caps what the
  // next fetch stores in it: each row's LONG gets the whole width again.
  for (std::size_t c = 1; c <= columns_.size(); ++c)
    if (columns_[c - 1].letter == "M") entry(M_FLDUP, c) = Value(blanks(static_cast<std::size_t>(long_width_)));
  {
    const frame::BreakOnEsc esc_stops_it;
    O_CUEXEC(kSelCursor, A_ROWID);
    if (failed()) return RowRead::past_end;
    O_FTCURSA(kSelCursor, M_FLDUP);
  }
  if (O_ERRNO().number_or_zero() == kNumericOverflow) {
    // The row is there, but a value of it has no number form here (beyond
    // NUMBER's range): its error shows in its first cell, so that it reads
    // neither as a row of NULLs nor as the end of the rows.
    cells.assign(columns_.size(), Value(""));
    if (!cells.empty()) cells[0] = Value(value::trim(O_ERRMESS().text_or_empty()));
    access::O_ERRCLEAR();
    return RowRead::row;
  }
  if (failed()) return RowRead::past_end;
  if (O_READTOT(kSelCursor).number_or_zero() == 0) return RowRead::gone;
  convert(cells);
  return RowRead::row;
}

Value RowBrowserSource::whole_value(std::int64_t row, std::size_t column) {
  if (column >= columns_.size()) return Value("");
  if (columns_[column].letter != "M") return RowSource::whole_value(row, column);
  if (locate(row) != RowRead::row) return Value("");
  // A cursor of its own whose LONG slots hold kWholeWidth characters; the
  // long-column setting of the rows' cursor is put back.
  const Value long_width = O_SETLONG();
  O_SETLONG(static_cast<int>(kWholeWidth));
  O_CRCURS(kValueCursor, "SELECT * FROM " + table_ + " WHERE ROWID = :1", 1);
  O_SETLONG(long_width);
  Value fields(make_array(columns_.size(), Value(" ")));
  (*fields.array())[column] = Value(blanks(kWholeWidth));
  O_CUBNDN(kValueCursor, A_ROWID, Value(make_array({Value("R")})));
  O_CUEXEC(kValueCursor, A_ROWID);
  O_FTCURSA(kValueCursor, fields);
  const bool read = fetch_succeeded() && O_READTOT(kValueCursor).number_or_zero() == 1;
  O_CLCURS(kValueCursor);
  return read ? (*fields.array())[column] : Value("");
}

namespace {

// text as a LIKE pattern that holds it anywhere, with "\" escaping.
std::string contains_pattern(std::string_view text) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

bool RowBrowserSource::is_view() {
  if (view_ < 0) {
    O_CRCURS(kFindCursor, "SELECT ROWID FROM " + table_ + " ORDER BY ROWID DESC", 1);
    view_ = O_ERRNO().number_or_zero() == kNoDescendingRead ? 1 : 0;
    O_CLCURS(kFindCursor);
  }
  return view_ == 1;
}

// Runs statement (binds :1 anchor, :2 pattern) on kFindCursor and fetches
// its first ROWID into found. False when there is none or the statement
// failed (stopped tells which).
bool RowBrowserSource::first_rowid(const std::string& statement, const std::string& anchor,
                                   const std::string& pattern, std::string& found) {
  Value A_ANCHOR(make_array({Value(anchor)}));
  Value A_PATTERN(make_array({Value(pattern)}));
  Value A_FOUND(make_array(1, Value(blanks(kRowidWidth))));
  O_CRCURS(kFindCursor, statement, 1);
  O_CUBNDN(kFindCursor, A_ANCHOR, A_PATTERN, Value(make_array({Value("R"), Value("C")})));
  O_CUEXEC(kFindCursor, A_ANCHOR, A_PATTERN);
  bool read = O_ERRNO().number_or_zero() == 0;
  if (read) {
    O_FTCURS(kFindCursor, A_FOUND);
    read = fetch_succeeded() && O_READTOT(kFindCursor).number_or_zero() == 1;
  }
  O_CLCURS(kFindCursor);
  if (read) found = std::string((*A_FOUND.array())[0].text_or_empty());
  return read;
}

// Makes the tail chunk that holds row (whose ROWID is rowid) known: its
// largest ROWID is the one as many rows above row as row lies below the
// chunk's top.
void RowBrowserSource::anchor_tail(std::int64_t row, const std::string& rowid) {
  if (!tail_readable_ || row < 1 || row > total_ || chunk_of(row) <= static_cast<std::int64_t>(chunk_starts_.size()) + 1)
    return;
  if (tail_total_ != total_) {
    tail_starts_.clear();
    tail_total_ = total_;
  }
  const std::int64_t tail = (total_ - row) / kChunk;
  const std::int64_t above = total_ - row - kChunk * tail;
  if (tail_starts_.count(tail)) return;
  if (!read_chunk("SELECT ROWID FROM " + table_ + " WHERE ROWID >= :1 ORDER BY ROWID", &rowid, nullptr)) return;
  if (loaded_rows_ > above) tail_starts_[tail] = std::string(entry(A_ROWLOC, static_cast<std::size_t>(above + 1)).text_or_empty());
}

screen::Found RowBrowserSource::find(std::int64_t from, std::string_view text, bool forward, std::int64_t& row) {
  std::string condition;
  for (const BrowsedColumn& column : columns_) {
    if (column.letter != "C" && column.letter != "M") continue;
    condition += (condition.empty() ? "(" : " OR ") + value::trim(column.name) + " LIKE :2 ESCAPE '\\'";
  }
  if (condition.empty() || text.empty()) return screen::Found::none;
  if (sort_column_ >= 0 || is_view()) return screen::Found::unsupported;
  condition += ")";
  if (locate(from) != RowRead::row) return screen::Found::none;
  const std::string anchor((*A_ROWID.array())[0].text_or_empty());
  const std::string pattern = contains_pattern(text);
  const std::string base = "SELECT ROWID FROM " + table_ + " WHERE ROWID ";
  const std::string order = forward ? " ORDER BY ROWID" : " ORDER BY ROWID DESC";
  std::string found;
  {
    const frame::BreakOnEsc breaks;
    bool hit = first_rowid(base + (forward ? ">" : "<") + " :1 AND " + condition + order, anchor, pattern, found);
    if (!hit && O_ERRNO().number_or_zero() >= 0)
      hit = first_rowid(base + (forward ? "<=" : ">=") + " :1 AND " + condition + order, anchor, pattern, found);
    if (!hit) return O_ERRNO().number_or_zero() < 0 ? screen::Found::stopped : screen::Found::none;
    Value A_FOUND(make_array({Value(found)}));
    Value count(blanks(22));
    O_CRCURS(kFindCursor, "SELECT  COUNT(*) FROM " + table_ + " WHERE ROWID < :1", 1);
    O_CUBNDN(kFindCursor, A_FOUND, Value(make_array({Value("R")})));
    O_CUEXEC(kFindCursor, A_FOUND);
    O_FTCURS(kFindCursor, value::ref(count));
    const bool counted = fetch_succeeded();
    O_CLCURS(kFindCursor);
    if (!counted) return screen::Found::stopped;
    convert::O_ORCLPNUM(count, value::ref(F_NUMB1));
  }
  row = static_cast<std::int64_t>(F_NUMB1.number_or_zero()) + 1;
  anchor_tail(row, found);
  return screen::Found::row;
}

void RowBrowserSource::convert(std::vector<Value>& cells) {
  cells.assign(columns_.size(), Value());
  for (std::size_t c = 1; c <= columns_.size(); ++c) {
    const std::string& letter = columns_[c - 1].letter;
    Value& fetched = entry(M_FLDUP, c);
    Value& shown = cells[c - 1];
    if (letter == "C" || letter == "R" || letter == "M") {
      shown = fetched;
    } else if (letter == "N") {
      // A NULL number arrives as blanks: it is shown blank, not as 0.
      if (value::is_blank(fetched.text_or_empty())) {
        shown = Value("");
      } else {
        convert::O_ORCLPNUM(fetched, value::ref(F_NUMB1));
        shown = F_NUMB1;
      }
    } else if (letter == "D") {
      convert::O_DATE(fetched, value::ref(F_DATE), kDateLayout);
      shown = F_DATE;
    }
  }
}

}  // namespace kepla::browse
