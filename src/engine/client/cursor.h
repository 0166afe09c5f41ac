// One open cursor of the client library: a statement parsed on a connection,
// the caller's bound input buffers and defined output buffers, and the state
// of its rows (executed, rows processed, end reached, last row address).
//
// It moves values between the caller's buffers, in Oracle's external forms,
// and the driver's cells. It knows nothing of the areas: every operation
// returns the code the area receives (0, 4 at the end of the rows, or a
// negated Oracle error number).
//
// The defined and bound buffers are the caller's; they must stay valid, with
// room for the slots used, for as long as they are defined or bound (until
// the next parse).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/driver.h"

namespace kepla::engine {

// What describe reports of a select-list item.
struct ItemDescription {
  std::int32_t max_size = 0;      // CHAR n: n, NUMBER 22, DATE 7, ROWID 18, LONG 0
  std::int32_t fetched_size = 0;  // length delivered in the last row fetched
  std::int16_t column_code = 0;   // 0, 1405 NULL or 1406 cut, in the last row
  std::int16_t type = 0;          // 1, 2, 8, 11, 12
  std::int32_t display_size = 0;  // characters needed to show any value
  const std::string* name = nullptr;
};

class Cursor {
 public:
  // The cursor works on connection, which must outlive it.
  explicit Cursor(Connection& connection);

  // Parse sql, dropping the previous statement with its binds and defines.
  // Returns 0 or the driver's error, negated.
  int parse(std::string_view sql);

  // Statement kind of the parsed statement, 0 when none.
  int kind() const;

  // Describe item position (from 1). Returns 0, or -303 for a position
  // outside the select list (or when nothing is parsed).
  int describe(int position, ItemDescription& description) const;

  // Deliver item position into buffer: slot i of row i, slot_width bytes
  // each, in external type type (1 character, 6 VARNUM, 8 long, 12 date). A
  // null buffer removes the definition. Returns 0, -1003 when nothing is
  // parsed, -1007 for a position outside the select list, -932 for another
  // type.
  int define(int position, std::uint8_t* buffer, std::int32_t slot_width, int type);

  // Take placeholder number placeholder's values from buffer: slot i for
  // execution row i, slot_width bytes each, in external type type (1 or 8
  // character, 6 VARNUM, 12 date). A null buffer removes the binding. Returns
  // 0, -1003 when nothing is parsed, -1036 for a number that is none of
  // the statement's placeholders (numbered as driver.h states), -932 for
  // another type.
  int bind(int placeholder, const std::uint8_t* buffer, std::int32_t slot_width, int type);

  // Run the statement once for each slot first_slot .. rows - 1 of the bound
  // buffers (a query runs once, with slot first_slot). Rows processed
  // becomes the rows changed (0 for a query). Returns 0, -1003 when nothing
  // is parsed, a value's conversion error (-1722, -18nn) or the driver's
  // error, negated; the executions before a failing one stay done.
  int execute(int rows, int first_slot);

  // Fetch up to rows rows of the executed query into the defined buffers;
  // delivered receives the count. Returns 0 when all came, 4 when fewer came
  // (also when none are left), -1002 when no query has been executed, or
  // the error that stopped the batch (the rows before it are delivered).
  int fetch(int rows, int& delivered);

  // Stop delivering rows; a fetch then needs a new execution.
  void cancel();

  std::int64_t rows_processed() const { return rows_processed_; }
  // The address of the last row fetched, or null.
  const RowAddress* last_address() const { return has_address_ ? &address_ : nullptr; }

 private:
  struct Output {
    std::uint8_t* buffer = nullptr;
    std::int32_t slot_width = 0;
    int type = 0;
    std::int32_t fetched_size = 0;
    std::int16_t column_code = 0;
  };
  struct Input {
    int number = 0;  // the placeholder's number
    const std::uint8_t* buffer = nullptr;
    std::int32_t slot_width = 0;
    int type = 0;
  };

  int bind_slot(int slot);
  int deliver(std::size_t row_index);

  Connection& connection_;
  std::unique_ptr<Statement> statement_;
  std::vector<Output> outputs_;  // one per select-list item
  std::vector<Input> inputs_;    // one per placeholder, by ascending number
  Row row_;                      // reused by every fetch
  bool executed_ = false;
  bool end_ = false;
  bool has_address_ = false;
  RowAddress address_;
  std::int64_t rows_processed_ = 0;
};

}  // namespace kepla::engine
