// Count-first list reading on the cursor "KEPLA": a COUNT query fetched as
// an internal number and converted, then one fetch of that many rows into
// lists created with that many blank entries. Each query is created,
// fetched once and closed at once, looking for Esc while the server works
// (frame/break_on_esc.h). Nothing here shows an outcome. The error state
// holds a query's first failure afterwards, not its close's outcome; the
// first failed read since forget_read_failure() is also kept, and
// read_failure() gives it back after later reads, so that a screen never
// shows a list whose read failed as an empty one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "frame/break_on_esc.h"
#include "value/value.h"

namespace kepla::lists {

// The name of the cursor every short query of the screens runs on.
inline constexpr std::string_view kShortCursor = "KEPLA";

// Width of the text a count is fetched into.
inline constexpr std::size_t kCountWidth = 22;

// Runs the count statement with fetch size 1, fetches its one value into
// raw (which must hold a text of kCountWidth characters; a failed fetch
// leaves it as it was) and converts raw into number; a failed read makes
// number 0 and leaves its failure in the error state.
void count_rows(std::string_view statement, value::Value& raw, value::Value& number);

// A count converted by count_rows as a list length: its number, or 0 when
// it holds no positive number.
std::size_t list_length(const value::Value& number);

// A failure of the access layer's error state (a negative O_ERRNO), kept
// while later calls record their own outcome: closing a cursor whose query
// failed records the close, so the failure would otherwise be lost.
struct Failure {
  double number = 0;  // 0: none
  std::string message;
};

// The pending failure, or none (number 0) when the last call succeeded or
// only warned (the end of the rows).
Failure pending_failure();

// Records failure again as the error state; nothing for none.
void record_again(const Failure& failure);

// Forgets the kept failure; a screen calls it before it reads its lists.
void forget_read_failure();

// When a read has failed since forget_read_failure(): puts the first
// failure back into the error state and returns true. Otherwise false.
bool read_failure();

// The pending failure (as pending_failure), also kept as the first since
// forget_read_failure() when none is kept yet. For fetch_rows.
Failure note_failure();

// Runs the statement with the given fetch size, one fetch into the targets
// (arrays, or value::ref to texts for the one-row variants), and closes it.
// A statement that fails is not fetched; its failure (or the fetch's) is
// the error state afterwards (and the first is kept, read_failure), and the
// targets stay as they were.
template <typename... Targets>
void fetch_rows(std::string_view statement, std::size_t rows, Targets&&... targets) {
  const frame::BreakOnEsc esc_stops_it;
  access::O_CRCURS(kShortCursor, statement, rows);
  Failure failure = note_failure();
  if (failure.number == 0) {
    access::O_FTCURS(kShortCursor, std::forward<Targets>(targets)...);
    failure = note_failure();
  }
  access::O_CLCURS(kShortCursor);
  record_again(failure);
}

// How read_list fetches a count of one row.
enum class OneRow {
  kAsText,    // into a single text, which then becomes the list's one entry
  kIntoList,  // into the list with fetch size 1, as any other count
};

// The count-first reading of one list:
//   1. count_rows(count_statement, raw, number);
//   2. list becomes an array of that many texts of width blanks;
//   3. with a count above 0, one fetch of list_statement fills it.
// raw must hold a text of kCountWidth characters. Outcomes stay in the
// error state. Returns the count (list_length(number)).
std::size_t read_list(std::string_view count_statement, std::string_view list_statement,
                      value::Value& raw, value::Value& number, value::Value& list,
                      std::size_t width, OneRow one_row);

// Removes every entry of lists[0] that is all blank, and the entry at the
// same position of every other list: later entries move up and the freed
// entries at the end become nil, as if each position had been deleted in
// turn. Only text entries count as blank. Returns the number removed.
std::size_t remove_blank_entries(std::initializer_list<value::Array> lists);

}  // namespace kepla::lists
