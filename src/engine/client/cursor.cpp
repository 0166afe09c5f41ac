#include "engine/client/cursor.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "access/oracle.h"
#include "engine/client/date_form.h"
#include "engine/client/error_text.h"
#include "engine/client/number_form.h"
#include "engine/text_values.h"

namespace kepla::engine {

namespace {

// The negative codes fail a call, while the two positive ones are column codes stored beside an
// item as the fetch goes on.
constexpr int kInconsistentTypes = -932;
constexpr int kNoStatement = -1003;
constexpr int kFetchOutOfSequence = -1002;
constexpr int kNotInSelectList = -1007;
constexpr int kIllegalPlaceholder = -1036;
constexpr int kInvalidNumber = -1722;
constexpr int kNumericOverflow = -1426;
constexpr std::int16_t kNullFetched = 1405;
constexpr std::int16_t kValueCut = 1406;
constexpr std::uint8_t kBlank = ' ';

bool output_type(int type) {
  // bind applies this test too, so the same four types are accepted in both directions.
  return type == oracle::kTypeCharacter || type == oracle::kTypeVarNum ||
         type == oracle::kTypeLong || type == oracle::kTypeDate;
}

bool all_blank(const std::uint8_t* at, std::int32_t width) {
  // A width of 0 counts as blank, which makes an empty date slot NULL in take_value.
  return std::all_of(at, at + width, [](std::uint8_t b) { return b == kBlank; });
}

// Copies length bytes of value into the slot, cut to the slot and
// blank-padded to it.
void put_bytes(const void* value, std::size_t length, std::uint8_t* slot, std::int32_t width,
               std::int32_t& fetched_size, std::int16_t& column_code) {
  const auto slot_size = static_cast<std::size_t>(width);
  // Ten bytes for a slot of six leave six bytes, size 6 and code 1406; four bytes get two blanks,
  // size 4 and code 0.
  const std::size_t used = std::min(length, slot_size);
  std::memcpy(slot, value, used);
  std::memset(slot + used, kBlank, slot_size - used);
  fetched_size = static_cast<std::int32_t>(used);
  column_code = length > slot_size ? kValueCut : 0;
}

// The VARNUM of a cell into form; returns its length or an error code.
int varnum_of(const Cell& cell, std::uint8_t* form) {
  if (const auto* whole = std::get_if<std::int64_t>(&cell)) return encode_varnum(*whole, form);
  if (const auto* real = std::get_if<double>(&cell)) {
    const int length = encode_varnum(*real, form);
    // A length of 0 from the encoder means the number has no VARNUM form; it becomes a negative
    // code so that callers need only test the sign.
    return length == 0 ? kNumericOverflow : length;
  }
  if (const auto* exact = std::get_if<Decimal>(&cell)) {
    const int length = encode_varnum(*exact, form);
    return length == 0 ? kNumericOverflow : length;
  }
  if (const auto* text = std::get_if<std::string>(&cell)) {
    const auto number = parse_number_text(*text);
    if (!number) return kInvalidNumber;
    // Numeric text is parsed first and then encoded by a second pass through this function, so
    // text and numbers share the same overflow handling.
    return varnum_of(*number, form);
  }
  return kInconsistentTypes;
}

std::string text_of(const Cell& cell) {
  if (const auto* whole = std::get_if<std::int64_t>(&cell)) return number_text(*whole);
  if (const auto* real = std::get_if<double>(&cell)) return number_text(*real);
  if (const auto* date = std::get_if<DateTime>(&cell)) return date_text(*date);
  if (const auto* exact = std::get_if<Decimal>(&cell)) return number_text(*exact);
  // NULL must be handled before this point, as put_value does: std::get throws when the cell holds
  // no string.
  return std::get<std::string>(cell);
}

// Writes cell into one slot of the given external type. Returns 0 or an
// error code.
int put_value(const Cell& cell, int type, std::uint8_t* slot, std::int32_t width,
              std::int32_t& fetched_size, std::int16_t& column_code) {
  if (std::holds_alternative<std::monostate>(cell)) {
    std::memset(slot, kBlank, static_cast<std::size_t>(width));
    fetched_size = 0;
    column_code = kNullFetched;
    return 0;
  }
  switch (type) {
    case oracle::kTypeVarNum: {
      if (width >= kVarNumSize) {
        const int length = varnum_of(cell, slot);
        if (length < 0) return length;
        std::memset(slot + length, kBlank, static_cast<std::size_t>(width - length));
        fetched_size = length;
        column_code = 0;
        return 0;
      }
      std::uint8_t form[kVarNumSize];
      const int length = varnum_of(cell, form);
      if (length < 0) return length;
      put_bytes(form, static_cast<std::size_t>(length), slot, width, fetched_size, column_code);
      return 0;
    }
    case oracle::kTypeDate: {
      const auto* date = std::get_if<DateTime>(&cell);
      if (date == nullptr) return kInconsistentTypes;
      std::uint8_t form[kDateFormSize];
      encode_date(*date, form);
      put_bytes(form, sizeof form, slot, width, fetched_size, column_code);
      return 0;
    }
    default: {
      if (const auto* text = std::get_if<std::string>(&cell)) {
        put_bytes(text->data(), text->size(), slot, width, fetched_size, column_code);
      } else {
        // A number beyond NUMBER's range has no text: ORA-01426.
        if (std::holds_alternative<double>(cell) || std::holds_alternative<Decimal>(cell)) {
          std::uint8_t form[kVarNumSize];
          if (const int length = varnum_of(cell, form); length < 0) return length;
        }
        const std::string converted = text_of(cell);
        put_bytes(converted.data(), converted.size(), slot, width, fetched_size, column_code);
      }
      return 0;
    }
  }
}

// The length an item's value has in its own form, for items without an
// output buffer.
std::int32_t natural_length(const Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) {
    return static_cast<std::int32_t>(text->size());
  }
  if (std::holds_alternative<DateTime>(cell)) return kDateFormSize;
  if (std::holds_alternative<std::monostate>(cell)) return 0;
  std::uint8_t form[kVarNumSize];
  // A cell without a VARNUM form yields a negative code, which is reported as length 0.
  return std::max(varnum_of(cell, form), 0);
}

// The value one slot of a bound buffer holds. Returns 0 or an error code.
int take_value(const std::uint8_t* at, std::int32_t width, int type, Cell& value) {
  switch (type) {
    case oracle::kTypeVarNum: {
      // The width is tested first, so that at[0] is not read from an empty slot.
      if (width == 0 || at[0] == 0 || all_blank(at, width)) {
        value = std::monostate{};
        return 0;
      }
      auto number = decode_varnum(at, static_cast<std::size_t>(width));
      if (!number) return kInvalidNumber;
      value = std::move(*number);
      return 0;
    }
    case oracle::kTypeDate: {
      // Blanks, and the empty date of the conversion routines (no month and
      // no day), are NULL.
      if (all_blank(at, width) || (width >= kDateFormSize && at[2] == 0 && at[3] == 0)) {
        value = std::monostate{};
        return 0;
      }
      // Blank slots have already become NULL, so a short slot that gets here holds data that
      // cannot be a full date.
      if (width < kDateFormSize) return kInconsistentTypes;
      DateTime date;
      // decode_date reports a nonzero code for a bad date, negated here to match the other errors
      // of this function.
      if (const int code = decode_date(at, date)) return -code;
      value = date;
      return 0;
    }
    default: {
      // Character data ends at the slot or at a zero byte; an empty value is
      // NULL, as in Oracle.
      const auto* zero = static_cast<const std::uint8_t*>(std::memchr(at, 0, width));
      // With a width of 6, "AB" followed by a zero byte gives "AB", while "AB" followed by four
      // blanks keeps all six characters.
      const auto length = static_cast<std::size_t>(zero != nullptr ? zero - at : width);
      if (length == 0) {
        value = std::monostate{};
      } else {
        value = std::string(reinterpret_cast<const char*>(at), length);
      }
      return 0;
    }
  }
}

}  // namespace

Cursor::Cursor(Connection& connection) : connection_(connection) {}

int Cursor::parse(std::string_view sql) {
  // The old statement goes before the new one is prepared, so after a failed parse define, bind
  // and execute answer -1003.
  statement_.reset();
  outputs_.clear();
  inputs_.clear();
  executed_ = false;
  end_ = false;
  has_address_ = false;
  rows_processed_ = 0;
  std::unique_ptr<Statement> statement;
  if (Error error = connection_.prepare(sql, statement)) return report_error(error);
  assert(statement != nullptr);  // a driver that prepared gives a statement
  statement_ = std::move(statement);
  outputs_.resize(statement_->columns().size());
  // The order of the placeholders is kept, and the binary search in bind depends on it being
  // ascending.
  for (const int number : statement_->placeholders()) inputs_.push_back(Input{number});
  return 0;
}

int Cursor::kind() const { return statement_ ? statement_->kind() : 0; }

int Cursor::describe(int position, ItemDescription& description) const {
  if (!statement_) return oracle::kPastLastItem;
  // Positions count from 1, and a caller can step upward until kPastLastItem marks the end.
  const auto& columns = statement_->columns();
  if (position < 1 || static_cast<std::size_t>(position) > columns.size()) {
    return oracle::kPastLastItem;
  }
  const ColumnInfo& column = columns[static_cast<std::size_t>(position - 1)];
  const Output& output = outputs_[static_cast<std::size_t>(position - 1)];
  description.max_size = column.size;
  // Size and code are those of the last delivered value, unlike the rest, which comes from the
  // prepared column.
  description.fetched_size = output.fetched_size;
  description.column_code = output.column_code;
  description.type = static_cast<std::int16_t>(column.type);
  // This points into the statement's own column data, so it must not be used after the next parse.
  description.name = &column.name;
  switch (column.type) {
    case oracle::kTypeNumber:
      // A precision of 5 gives 7; a column with no positive precision gives 40.
      description.display_size = column.precision > 0 ? column.precision + 2 : 40;
      break;
    case oracle::kTypeDate:
      description.display_size = 9;
      break;
    default:
      description.display_size = column.size;
      break;
  }
  return 0;
}

int Cursor::define(int position, std::uint8_t* buffer, std::int32_t slot_width, int type) {
  if (!statement_) return kNoStatement;
  if (position < 1 || static_cast<std::size_t>(position) > outputs_.size()) {
    return kNotInSelectList;
  }
  // A null buffer skips the type test and withdraws an earlier define; deliver then records just
  // length and column code.
  if (buffer != nullptr && !output_type(type)) return kInconsistentTypes;
  Output& output = outputs_[static_cast<std::size_t>(position - 1)];
  output.buffer = buffer;
  output.slot_width = std::max(slot_width, 0);
  output.type = type;
  return 0;
}

int Cursor::bind(int placeholder, const std::uint8_t* buffer, std::int32_t slot_width,
                 int type) {
  if (!statement_) return kNoStatement;
  // The statement's placeholder numbers (driver.h's rule), ascending.
  const auto found =
      std::lower_bound(inputs_.begin(), inputs_.end(), placeholder,
                       [](const Input& input, int number) { return input.number < number; });
  // lower_bound stops at the first number not below the one sought, so with placeholders 1 and 3 a
  // request for 2 lands on 3 and is refused.
  if (found == inputs_.end() || found->number != placeholder) return kIllegalPlaceholder;
  if (buffer != nullptr && !output_type(type)) return kInconsistentTypes;
  Input& input = *found;
  input.buffer = buffer;
  input.slot_width = std::max(slot_width, 0);
  input.type = type;
  return 0;
}

int Cursor::bind_slot(int slot) {
  for (const Input& input : inputs_) {
    // A placeholder without a buffer is passed over, and nothing is handed to the driver for it.
    if (input.buffer == nullptr) continue;
    Cell value;
    // Slots lie back to back: slot 3 of a 22-byte column starts at byte 66.
    const std::uint8_t* at = input.buffer + static_cast<std::size_t>(slot) * input.slot_width;
    if (const int code = take_value(at, input.slot_width, input.type, value)) return code;
    if (Error error = statement_->bind(input.number, std::move(value))) {
      return report_error(error);
    }
  }
  return 0;
}

int Cursor::execute(int rows, int first_slot) {
  if (!statement_) return kNoStatement;
  if (executed_) statement_->cancel();
  executed_ = false;
  end_ = false;
  has_address_ = false;
  rows_processed_ = 0;
  first_slot = std::max(first_slot, 0);
  const bool query = kind() == oracle::kStatementQuery;
  // Counted wide: a first slot at the largest int still runs its one row.
  const std::int64_t end_slot = query ? std::int64_t{first_slot} + 1 : rows;
  for (std::int64_t slot = first_slot; slot < end_slot; ++slot) {
    if (const int code = bind_slot(static_cast<int>(slot))) return code;
    if (Error error = statement_->execute()) return report_error(error);
    if (!query) rows_processed_ += statement_->rows_processed();
  }
  executed_ = query;
  return 0;
}

int Cursor::deliver(std::size_t row_index) {
  // The smaller of the two counts guards both arrays if a row's cells differ in number from the
  // columns.
  const std::size_t items = std::min(outputs_.size(), row_.cells.size());
  for (std::size_t c = 0; c < items; ++c) {
    Output& output = outputs_[c];
    const Cell& cell = row_.cells[c];
    if (output.buffer == nullptr) {
      output.fetched_size = natural_length(cell);
      output.column_code = std::holds_alternative<std::monostate>(cell) ? kNullFetched : 0;
      continue;
    }
    // Each item has its own buffer, and the row index picks the slot within it.
    std::uint8_t* slot = output.buffer + row_index * static_cast<std::size_t>(output.slot_width);
    if (const int code =
            put_value(cell, output.type, slot, output.slot_width, output.fetched_size,
                      output.column_code)) {
      return code;
    }
  }
  return 0;
}

int Cursor::fetch(int rows, int& delivered) {
  delivered = 0;
  if (!statement_ || !executed_) return kFetchOutOfSequence;
  // Once the end has been seen, the driver is not asked again; further calls return the end code
  // with 0 rows.
  if (end_) return oracle::kEndOfRows;
  int code = 0;
  while (delivered < rows) {
    bool end = false;
    if (Error error = statement_->fetch(row_, end)) {
      code = report_error(error);
      break;
    }
    if (end) {
      end_ = true;
      break;
    }
    code = deliver(static_cast<std::size_t>(delivered));
    // The failing row is not counted, though items before the failing one may already be in its
    // slots.
    if (code != 0) break;
    // A row without an address leaves the one from an earlier row in place.
    if (row_.has_address) {
      address_ = row_.address;
      has_address_ = true;
    }
    ++delivered;
  }
  // This total runs on over successive fetches until the next execute or parse resets it.
  rows_processed_ += delivered;
  // With 4 rows left and 10 wanted, 4 are delivered together with kEndOfRows. With exactly 10 left
  // the result is 0, and the next call finds the end.
  if (code == 0 && delivered < rows) code = oracle::kEndOfRows;
  return code;
}

void Cursor::cancel() {
  // The statement, defines and binds survive, so execute can run again without a new parse.
  if (statement_ && executed_) statement_->cancel();
  executed_ = false;
  end_ = false;
}

}  // namespace kepla::engine
