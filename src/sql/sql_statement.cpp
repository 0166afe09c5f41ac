/*
 * Takes one statement from the editor's text to its outcome on the single cursor kSqlCursor.
 * statement_text normalises the text, open_statement opens the cursor, binds and executes, and
 * run_statement sorts the result into query, done or refused. Errors travel through the access
 * layer's pending error state and not through return values, so the order of calls around a close
 * matters. Only a query leaves the cursor open, and its caller must then close it.
 */
#include "sql/sql_statement.h"

#include <algorithm>
#include <string>
#include <vector>

#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "frame/status_line.h"
#include "screen/memo_view.h"
#include "frame/break_on_esc.h"
#include "value/value.h"

namespace kepla::sql {

namespace {

constexpr int kInfoKind = 5;
constexpr int kInfoRowsProcessed = 6;

constexpr int kKindInsert = 3;
constexpr int kKindQuery = 4;
constexpr int kKindUpdate = 5;
constexpr int kKindDelete = 9;

bool is_end_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed_ends(std::string text) {
  std::size_t first = 0;
  while (first < text.size() && is_end_blank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && is_end_blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

double info(int selector) { return access::O_CUINFO(kSqlCursor, selector).number_or_zero(); }

// Closes the cursor, if one is open, and keeps the pending error as it was
// (a close records a status of its own).
void close_keeping_error() {
  // Both parts are read before the close, which would otherwise replace them with its own status.
  const double code = access::O_ERRNO().number_or_zero();
  const std::string message(access::O_ERRMESS().text_or_empty());
  access::O_CLCURS(kSqlCursor);
  access::O_ERRWRITE(code, message);
}

}  // namespace

std::string statement_text(std::string_view edited) {
  const std::string typed = screen::without_wrap_points(edited);
  std::string text;
  text.reserve(typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] != '\r') {
      text += typed[i];
      continue;
    }
    // A CR becomes one LF and takes a directly following LF with it, so "a\r\nb\rc" gives
    // "a\nb\nc"; a lone LF is copied as it is.
    text += '\n';
    if (i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
  }
  return trimmed_ends(std::move(text));
}

bool open_statement(const BoundStatement& statement) {
  std::vector<int> numbers;
  for (const Placeholder& p : statement.placeholders) numbers.push_back(p.number);
  {
    const frame::BreakOnEsc esc_stops_it;
    access::open_exact_cursor(kSqlCursor, statement.text, kRowsPerFetch, numbers);
  }
  // Without placeholders there is nothing to bind, so success is returned here and the separate
  // execute below is skipped.
  if (access::O_ERRNO().number_or_zero() != 0 || numbers.empty()) {
    return access::O_ERRNO().number_or_zero() == 0;
  }
  const std::size_t count = numbers.size();
  value::Value values(value::make_array(count));
  value::Value slots(value::make_array(count));
  value::Value letters(value::make_array(count));
  for (std::size_t i = 0; i < count; ++i) {
    // Fewer values than placeholders is allowed: with two placeholders and one value, the second
    // is bound as the empty text.
    const std::string text = i < statement.values.size() ? statement.values[i] : std::string();
    // A slot is as wide as its value, and one wide for the empty value
    // (NULL), which has a slot like any other.
    (*slots.array())[i] = value::Value(std::string(std::max<std::size_t>(text.size(), 1), ' '));
    (*values.array())[i] = value::Value(text);
    (*letters.array())[i] = value::Value("C");
  }
  access::O_CUBNDV(kSqlCursor, slots, letters);
  if (access::O_ERRNO().number_or_zero() != 0) return false;
  {
    const frame::BreakOnEsc esc_stops_it;
    access::O_CUEXEV(kSqlCursor, values);
  }
  return access::O_ERRNO().number_or_zero() == 0;
}

Ran run_statement(const BoundStatement& statement, Processed& processed) {
  processed = {};
  if (!open_statement(statement)) {
    // A failed execution keeps its cursor; a failed parse leaves none.
    close_keeping_error();
    return Ran::refused;
  }
  const int kind = static_cast<int>(info(kInfoKind));
  if (kind == kKindQuery) return Ran::query;
  // Read before the close below, because info asks the cursor itself.
  const auto rows = static_cast<std::int64_t>(info(kInfoRowsProcessed));
  access::O_CLCURS(kSqlCursor);
  // For other kinds the row figure is dropped and processed keeps the false and 0 set on entry.
  if (kind == kKindInsert || kind == kKindUpdate || kind == kKindDelete) {
    processed = {true, rows};
    frame::KEP_STATUS(std::to_string(rows) + " rows processed");
  } else {
    frame::KEP_STATUS("Statement processed");
  }
  return Ran::done;
}

Ran run_statement(std::string_view statement) {
  Processed processed;
  return run_statement(BoundStatement(std::string(statement)), processed);
}

}  // namespace kepla::sql
