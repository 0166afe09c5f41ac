#include "sql/query_row_source.h"

#include <algorithm>
#include <vector>

#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "convert/date_form.h"
#include "convert/number_form.h"
#include "screen/format.h"
#include "lists/csv_export.h"
#include "screen/input.h"
#include "frame/break_on_esc.h"
#include "sql/sql_statement.h"
#include "value/call_frame.h"
#include "value/date.h"
#include "value/text.h"

namespace kepla::sql {

using screen::RowRead;
using value::Value;

namespace {

constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kHeadingWidth = 20;
constexpr double kEndOfRows = 4;
// A number column's width: at least the grid's usual 10, at most Oracle's
// 40 digits (a wider number fills its cell with "*").
constexpr std::size_t kNumberWidth = 10;
constexpr std::size_t kWidestNumber = 40;

// The layout letter of the program's date format (day/month/year) for
// O_DATE, as the row browser shows dates.
constexpr std::string_view kDateLayout = "B";

// True when the grid writes number as these digits (exact_number_text's,
// but for the zero it writes before a point).
bool shows_exactly(const Value& number, std::string_view digits) {
  if (!number.is_number()) return false;
  std::string shown = screen::number_text(number.number());
  if (shown.starts_with("0.")) shown.erase(0, 1);
  if (shown.starts_with("-0.")) shown.erase(1, 1);
  return shown == digits;
}

double rows_read() { return access::O_READTOT(kSqlCursor).number_or_zero(); }

}  // namespace

QueryRowSource::QueryRowSource(BoundStatement statement, std::size_t ring_bytes)
    : query_(std::move(statement)), statement_(query_), number_(0), date_(value::Date()) {
  describe();
  std::size_t row_bytes = 0;
  for (const QueryColumn& c : columns_) row_bytes += c.size;
  batch_bytes_ = std::max<std::size_t>(row_bytes, 1) * kRowsPerFetch;
  ring_batches_ = std::max<std::size_t>(ring_bytes / batch_bytes_, 2);
  targets_ = Value(value::make_array(columns_.size()));
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    (*targets_.array())[c] =
        Value(value::make_array(kRowsPerFetch, Value(value::blanks(columns_[c].size))));
  }
}

QueryRowSource::~QueryRowSource() {
  if (open_) access::O_CLCURS(kSqlCursor);
}

void QueryRowSource::describe() {
  const auto count =
      static_cast<std::size_t>(std::max(access::O_NUMFLD(kSqlCursor).number_or_zero(), 0.0));
  Value sizes(value::make_array(count, Value(0)));
  Value fetched(value::make_array(count, Value(0)));
  Value letters(value::make_array(count, Value(" ")));
  Value names(value::make_array(count, Value(value::blanks(kNameWidth))));
  access::O_DESCFL(kSqlCursor, sizes, fetched, letters, names);
  for (std::size_t c = 0; c < count; ++c) {
    const double size = (*sizes.array())[c].number_or_zero();
    columns_.push_back({std::string((*names.array())[c].text_or_empty()),
                        static_cast<std::size_t>(std::max(size, 0.0)),
                        std::string((*letters.array())[c].text_or_empty())});
  }
  access::O_ERRCLEAR();
}

screen::SourceColumn QueryRowSource::column(std::size_t c) const {
  const QueryColumn& column = columns_[c];
  std::string heading = value::trim(column.name).substr(0, kHeadingWidth);
  int width = static_cast<int>(column.size);
  if (column.letter == "N")
    width = static_cast<int>(std::clamp(column.widest_number, kNumberWidth, kWidestNumber));
  if (column.letter == "D") width = 8;
  width = std::max({width, static_cast<int>(heading.size()), 1});
  // A LONG or a wide text is fitted to its values on the first page.
  const bool fitted = column.letter == "M" || (column.letter == "C" && width > screen::kFittedWidth);
  return {std::move(heading), width, column.letter == "N", fitted ? screen::kFittedWidth : 0};
}

std::int64_t QueryRowSource::held_rows() const {
  std::int64_t rows = 0;
  for (const Batch& b : batches_) rows += b.rows;
  return rows;
}

// Fetches the next batch into the ring (the oldest batch goes when the ring
// is full). Returns false when no row came: the end of the rows, or a
// failed fetch, which ends them too.
bool QueryRowSource::fetch_batch() {
  if (final_ || !open_) return false;
  // Every target text is as long as its column's slot before the fetch: a
  // text caps what the fetch stores in it.
  std::vector<value::Argument> arguments{value::make_argument(Value(std::string(kSqlCursor)))};
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    Value& list = (*targets_.array())[c];
    for (Value& text : *list.array()) text.text().assign(columns_[c].size, ' ');
    arguments.push_back(value::make_argument(list));
  }
  const double before = rows_read();
  value::CallFrame frame(arguments);
  {
    const frame::BreakOnEsc esc_stops_it;
    access::entry::O_FTCURS(frame);
  }
  const double code = access::O_ERRNO().number_or_zero();
  const auto delivered = static_cast<std::int64_t>(std::max(rows_read() - before, 0.0));
  if (code != 0 && code != kEndOfRows) {
    failure_code_ = code;
    failure_text_ = std::string(access::O_ERRMESS().text_or_empty());
  }
  access::O_ERRCLEAR();
  if (delivered < kRowsPerFetch || (code != 0 && code != kEndOfRows)) {
    final_ = true;
  }
  if (delivered == 0) {
    known_rows_ = next_row_ - 1;
    return false;
  }
  Batch batch;
  batch.first_row = next_row_;
  batch.rows = delivered;
  batch.ends.reserve(static_cast<std::size_t>(delivered) * columns_.size());
  batch.bytes.reserve(batch_bytes_ / kRowsPerFetch * static_cast<std::size_t>(delivered));
  for (std::int64_t r = 0; r < delivered; ++r) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const std::string_view fetched =
          (*(*targets_.array())[c].array())[static_cast<std::size_t>(r)].text_or_empty();
      batch.bytes += fetched;
      batch.ends.push_back(static_cast<std::uint32_t>(batch.bytes.size()));
      QueryColumn& column = columns_[c];
      if (column.letter == "N" && !value::is_blank(fetched))
        column.widest_number = std::max(column.widest_number, convert::exact_number_text(fetched).size());
    }
  }
  next_row_ += delivered;
  known_rows_ = std::max(known_rows_, next_row_ - 1);
  if (final_) known_rows_ = next_row_ - 1;
  batches_.push_back(std::move(batch));
  while (batches_.size() > ring_batches_) batches_.pop_front();
  return true;
}

// Runs the query again from its first row, with an empty ring. Returns
// false when the server refuses it now (the rows then end).
bool QueryRowSource::run_again() {
  batches_.clear();
  if (open_) access::O_CLCURS(kSqlCursor);
  open_ = open_statement(statement_);
  ++reruns_;
  if (!open_) access::O_CLCURS(kSqlCursor);
  access::O_ERRCLEAR();
  next_row_ = 1;
  final_ = !open_;
  return open_;
}

bool QueryRowSource::sort_by(std::size_t column, screen::Order order) {
  if (column >= columns_.size()) return false;
  // The placeholders keep their order inside the sub-query, so their values
  // stay theirs.
  const BoundStatement before = statement_;
  statement_.text = order == screen::Order::table
                        ? query_.text
                        : "SELECT * FROM (" + query_.text + ") ORDER BY " + std::to_string(column + 1) +
                              (order == screen::Order::descending ? " DESC" : "");
  known_rows_ = 0;
  if (run_again()) return true;
  statement_ = before;
  run_again();
  return false;
}

screen::Exported QueryRowSource::export_rows(const std::string& path,
                                             const std::function<bool(std::int64_t)>& progress,
                                             std::int64_t& rows, std::string& message) {
  // The export reads through the access layer's plain cursor, which binds
  // nothing and reads quotes and colons its own way: a text that holds
  // them is refused rather than sent changed.
  if (!statement_.placeholders.empty() ||
      statement_.text.find_first_of("\":") != std::string::npos) {
    rows = 0;
    message = "A query with placeholders, quotes or colons cannot be exported";
    return screen::Exported::failed;
  }
  return lists::told_export(lists::export_csv(statement_.text, path, progress), rows, message);
}

bool QueryRowSource::keep_failure() {
  if (failure_code_ == 0) return false;
  // Puts the stored error back where O_ERRCLEAR removed it, so that the caller can show it with
  // KEP_ERROR. Each failure is handed over once.
  access::O_ERRWRITE(failure_code_, failure_text_);
  failure_code_ = 0;
  failure_text_.clear();
  return true;
}

const QueryRowSource::Batch* QueryRowSource::held(std::int64_t row) const {
  for (const Batch& b : batches_) {
    if (row >= b.first_row && row < b.first_row + b.rows) return &b;
  }
  return nullptr;
}

RowRead QueryRowSource::read_row(std::int64_t row, std::vector<Value>& cells) {
  if (row < 1) return RowRead::past_end;
  if (const Batch* b = held(row)) {
    convert(*b, row, cells);
    return RowRead::row;
  }
  // The row is not held, so a number below next_row_ means its batch has left the ring.
  const bool back = row < next_row_;
  if (back && !run_again()) return RowRead::past_end;
  // Moving back, the ring is filled on past the row, so that the rows
  // before it are at hand for the moves back that follow.
  const std::int64_t ahead =
      back ? static_cast<std::int64_t>(ring_batches_ / 2) * kRowsPerFetch : 0;
  // If batches had 50 rows and the ring 4 places, going back to row 120 would fetch until
  // next_row_ passes 120 + 100, that is to row 250. The ring then holds rows 51 to 250, with the
  // wanted row still among them.
  for (int batches = 0; next_row_ <= row + ahead; ++batches) {
    // At least one batch is fetched before Esc is looked at. If the wanted row is already held,
    // Esc only cuts short the reading ahead.
    if (batches > 0 && screen::escape_pressed()) {
      if (!held(row)) return RowRead::stopped;
      break;
    }
    if (!fetch_batch()) break;
  }
  const Batch* b = held(row);
  if (!b) return RowRead::past_end;
  convert(*b, row, cells);
  return RowRead::row;
}

void QueryRowSource::convert(const Batch& batch, std::int64_t row, std::vector<Value>& cells) {
  cells.assign(columns_.size(), Value());
  const std::size_t first = static_cast<std::size_t>(row - batch.first_row) * columns_.size();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const std::size_t from = first + c == 0 ? 0 : batch.ends[first + c - 1];
    const std::string_view fetched =
        std::string_view(batch.bytes).substr(from, batch.ends[first + c] - from);
    const std::string& letter = columns_[c].letter;
    if (letter == "N") {
      // A NULL number arrives as blanks: it is shown blank, not as 0.
      if (value::is_blank(fetched)) {
        cells[c] = Value("");
      } else {
        convert::O_ORCLPNUM(std::string(fetched), value::ref(number_));
        std::string digits = convert::exact_number_text(fetched);
        cells[c] = shows_exactly(number_, digits) ? number_ : Value(std::move(digits));
      }
    } else if (letter == "D") {
      convert::O_DATE(std::string(fetched), value::ref(date_), kDateLayout);
      cells[c] = date_;
    } else {
      cells[c] = Value(std::string(fetched));
    }
  }
}

}  // namespace kepla::sql
