#include "browse/row_browser_source.h"

#include <algorithm>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "convert/date_form.h"
#include "convert/number_form.h"
#include "screen/format.h"
#include "screen/input.h"
#include "value/date.h"
#include "value/text.h"

namespace kepla::browse {

using access::O_CLCURS;
using access::O_CRCURS;
using access::O_CUBNDN;
using access::O_CUEXEC;
using access::O_ERRNO;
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

constexpr std::string_view kLocCursor = "LOC_CURS";
constexpr std::string_view kSelCursor = "SEL_CURS";
constexpr std::string_view kValueCursor = "VAL_CURS";

// The layout letter of the program's date format (day/month/year) for
// O_DATE: dates are shown as they are entered everywhere else.
constexpr std::string_view kDateLayout = "B";

std::int64_t chunk_of(std::int64_t row) { return (row - 1) / kChunk + 1; }

Value& entry(Value& list, std::size_t pos) { return (*list.array())[pos - 1]; }

// Whether the last fetch ended without a failure: failures are recorded as
// negative numbers, the end of the rows as a positive code.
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
  O_CRCURS(kSelCursor, "SELECT * FROM " + table_ + " WHERE ROWID = :1", 1);
  O_CUBNDN(kSelCursor, A_ROWID, Value(make_array({Value("R")})));
}

RowBrowserSource::~RowBrowserSource() { O_CLCURS(kSelCursor); }

screen::SourceColumn RowBrowserSource::column(std::size_t c) const {
  const BrowsedColumn& column = columns_[c];
  int width = static_cast<int>(column.size);
  if (column.letter == "N") width = 10;
  if (column.letter == "D") width = 8;
  if (column.letter == "M") width = long_width_;
  // A LONG or a wide text is fitted to its values on the first page.
  const bool fitted = column.letter == "M" || (column.letter == "C" && width > screen::kFittedWidth);
  return {value::trim_right(screen::fit_text(value::trim(column.name), kNameWidth)), width,
          fitted ? screen::kFittedWidth : 0};
}

// Reads ROWIDs into A_ROWLOC with statement (bound to the ROWIDs from and
// to when given) and ends the statement. Returns false when the read
// failed; A_ROWLOC then holds nothing of use. Entries past the last ROWID
// read are blank. No chunk counts as loaded until the caller says which.
bool RowBrowserSource::read_chunk(const std::string& statement, const std::string* from, const std::string* to) {
  loaded_chunk_ = 0;  // the caller names the chunk once it is read
  loaded_tail_ = -1;
  O_CRCURS(kLocCursor, statement, kChunk);
  if (from) {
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
  bool read = O_ERRNO().number_or_zero() == 0;
  if (read) {
    O_FTCURS(kLocCursor, A_ROWLOC);
    read = fetch_succeeded();
  }
  loaded_rows_ = read ? static_cast<std::int64_t>(O_READTOT(kLocCursor).number_or_zero()) : 0;
  O_CLCURS(kLocCursor);
  // A fetch that finds no row leaves the list as it was.
  if (loaded_rows_ == 0)
    for (Value& rowid : *A_ROWLOC.array()) rowid = Value(blanks(kRowidWidth));
  return read;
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
  const std::string base = "SELECT ROWID FROM " + table_;
  bool read = false;
  if (next == 1) {
    read = read_chunk(base + " ORDER BY ROWID", nullptr, nullptr);
  } else {
    const std::string last(entry(A_ROWLOC, kChunk).text_or_empty());
    read = read_chunk(base + " WHERE ROWID > :1 ORDER BY ROWID", &last, nullptr);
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
    const std::string base = "SELECT ROWID FROM " + table_ + " WHERE ROWID >= :1";
    const std::string& from = chunk_starts_[static_cast<std::size_t>(chunk - 1)];
    bool read = false;
    if (chunk < known) {
      const std::string to = chunk_starts_[static_cast<std::size_t>(chunk)];
      read = read_chunk(base + " AND ROWID < :2 ORDER BY ROWID", &from, &to);
    } else {
      const std::string start = from;
      read = read_chunk(base + " ORDER BY ROWID", &start, nullptr);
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

// Reads tail chunk `chunk` into A_ROWLOC: a known one from its largest
// ROWID (down to the next one's when that is known too), the next unknown
// one from the smallest ROWID of the one before (which A_ROWLOC must hold,
// in full). Returns false when the read failed; a descending read the
// server refuses (a view) turns the tail off.
bool RowBrowserSource::read_tail_chunk(std::int64_t chunk) {
  const std::string base = "SELECT ROWID FROM " + table_;
  const std::size_t k = static_cast<std::size_t>(chunk);
  bool read = false;
  if (k < tail_starts_.size()) {
    const std::string from = tail_starts_[k];
    if (k + 1 < tail_starts_.size()) {
      const std::string to = tail_starts_[k + 1];
      read = read_chunk(base + " WHERE ROWID <= :1 AND ROWID > :2 ORDER BY ROWID DESC", &from, &to);
    } else {
      read = read_chunk(base + " WHERE ROWID <= :1 ORDER BY ROWID DESC", &from, nullptr);
    }
  } else if (k == 0) {
    read = read_chunk(base + " ORDER BY ROWID DESC", nullptr, nullptr);
    if (!read) tail_readable_ = false;
  } else {
    const std::string last(entry(A_ROWLOC, kChunk).text_or_empty());
    read = read_chunk(base + " WHERE ROWID < :1 ORDER BY ROWID DESC", &last, nullptr);
  }
  if (!read) return false;
  if (k == tail_starts_.size() && loaded_rows_ > 0) tail_starts_.emplace_back(entry(A_ROWLOC, 1).text_or_empty());
  loaded_tail_ = chunk;
  return true;
}

// Puts tail chunk `chunk` into A_ROWLOC, reaching one beyond those known
// tail chunk by tail chunk, with a look for Esc between two reads.
RowRead RowBrowserSource::load_tail_chunk(std::int64_t chunk) {
  if (chunk == loaded_tail_) return RowRead::row;
  const std::int64_t known = static_cast<std::int64_t>(tail_starts_.size());
  if (chunk < known) return read_tail_chunk(chunk) ? RowRead::row : RowRead::past_end;
  if (known > 0 && loaded_tail_ != known - 1 && !read_tail_chunk(known - 1)) return RowRead::past_end;
  for (std::int64_t next = known, reads = 0; next <= chunk; ++next, ++reads) {
    if (next > 0 && loaded_rows_ < kChunk) {
      // The ROWIDs ended below the tail chunk before: the table holds
      // fewer rows than counted.
      total_ = std::min(total_, kChunk * (next - 1) + loaded_rows_);
      return RowRead::past_end;
    }
    if (reads > 0 && screen::escape_pressed()) return RowRead::stopped;
    if (!read_tail_chunk(next)) return RowRead::past_end;
  }
  return RowRead::row;
}

// Whether row is read from the far end: the operator has asked for the last
// rows, row lies beyond the chunk after the last one known from the first
// row, and its tail chunk is known, next, or nearer the tail chunks known
// than its chunk is to the chunks known.
bool RowBrowserSource::tail_reaches(std::int64_t row) const {
  const std::int64_t known = static_cast<std::int64_t>(chunk_starts_.size());
  const std::int64_t chunk = chunk_of(row);
  if (!far_end_ || !tail_readable_ || chunk <= known + 1) return false;
  const std::int64_t tail = (total_ - row) / kChunk;
  const std::int64_t tail_known = static_cast<std::int64_t>(tail_starts_.size());
  return tail <= tail_known || tail - tail_known < chunk - known;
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
      at = total_ - row - kChunk * tail + 1;
      if (at > loaded_rows_) {
        // The ROWIDs read with no bound below ended here: the table holds
        // fewer rows than counted.
        if (tail + 1 >= static_cast<std::int64_t>(tail_starts_.size()))
          total_ = std::min(total_, kChunk * tail + loaded_rows_);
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
  O_CUEXEC(kSelCursor, A_ROWID);
  O_FTCURSA(kSelCursor, M_FLDUP);
  if (!fetch_succeeded()) return RowRead::past_end;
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
