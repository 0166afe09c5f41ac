#include "access/fetch.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "access/logon.h"
#include "access/oracle.h"
#include "access/state.h"

namespace kepla::access {

namespace {

using value::CallFrame;

// The cursor named by argument 1 of a fetch, after the checks common to
// both fetch functions; null when one failed (recorded).
CursorBlock* query_cursor(CallFrame& frame) {
  CursorBlock* cursor = named_cursor(frame);
  if (!cursor) return nullptr;
  if (oracle::area_statement_kind(cursor->cursor_area) != oracle::kStatementQuery) {
    record_own_error(kNotQuery);
    return nullptr;
  }
  return cursor;
}

// A batch fetched and not yet recorded: the rows it delivered, and the
// fetch's return code and rows processed, kept because the describes that
// follow the fetch set the area's own.
struct Batch {
  std::int64_t delivered = 0;
  std::int16_t code = 0;
  std::int64_t rows = 0;
};

// Fetch the next batch. Returns it, or nothing when no row came or the
// fetch failed (the status is then recorded).
std::optional<Batch> fetch_batch(CursorBlock* cursor) {
  std::uint8_t* area = cursor->cursor_area;
  if (cursor->rows_per_fetch == 1) {
    oracle::ora_fetch(area);
  } else {
    oracle::ora_fetch_n(area, static_cast<int>(cursor->rows_per_fetch));
  }
  std::int64_t rows = oracle::area_rows_processed(area);
  if (rows == cursor->total_rows || oracle::area_return_code(area) < 0) {
    record_oracle_status(area);
    return std::nullopt;
  }
  // A batch never holds more rows than the buffers have slots.
  return Batch{std::clamp<std::int64_t>(rows - cursor->total_rows, 0,
                                        static_cast<std::int64_t>(cursor->rows_per_fetch)),
               oracle::area_return_code(area), rows};
}

// Counts the batch as fetched and records the fetch's own code.
void record_batch(CursorBlock* cursor, const Batch& batch) {
  cursor->last_rows = batch.delivered;
  cursor->total_rows = batch.rows;
  record_oracle_code(batch.code);
}

// Describe the column again after a fetch: its fetched size and type.
std::int16_t describe_fetched(CursorBlock* cursor, ColumnBlock* column) {
  std::int32_t fetch_length = 0;
  std::int16_t type = 0;
  std::int32_t display_size = 0;
  oracle::ora_describe(cursor->cursor_area, column->position, nullptr, &fetch_length, nullptr,
                       &type, nullptr, nullptr, &display_size);
  column->fetch_length = fetch_length;
  return type;
}

// The number of bytes that the first `characters` characters of UTF-8
// text take (all of it when it has fewer); a byte that begins no character
// counts as one, so a cut never falls inside a character.
std::size_t bytes_of_characters(std::string_view text, std::size_t characters) {
  // Texts are mostly ASCII, where characters are bytes.
  const std::string_view first = text.substr(0, characters);
  if (std::all_of(first.begin(), first.end(),
                  [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; })) {
    return first.size();
  }
  std::size_t at = 0;
  for (std::size_t counted = 0; counted < characters && at < text.size(); ++counted) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

// The characters of a text (its bytes that begin no UTF-8 continuation).
std::size_t character_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The bytes of row `row` (from 1) of a column that the receiving text
// gets. A text item (CHAR, LONG) gives at most as many characters as the
// receiver holds and as its width, never part of a character; a LONG that
// the receiver can hold whole comes without padding. Any other item gives
// at most as many bytes as the receiver holds and as its width.
std::string_view slot_value(const ColumnBlock* column, std::int16_t type, std::size_t row,
                            std::string_view receiver) {
  const std::size_t slot = column->slot_width;
  const std::string_view whole(reinterpret_cast<const char*>(column->buffer) + (row - 1) * slot,
                               slot);
  const bool text = column->type == oracle::kTypeCharacter || column->type == oracle::kTypeLong;
  if (!text) return whole.substr(0, std::min(receiver.size(), column->data_length));
  const std::size_t room = character_count(receiver);
  const std::size_t fetched =
      std::min(static_cast<std::size_t>(std::max<std::int32_t>(column->fetch_length, 0)), slot);
  if (type == oracle::kTypeLong && room >= character_count(whole.substr(0, fetched))) {
    return whole.substr(0, fetched);
  }
  return whole.substr(0, bytes_of_characters(whole, std::min(room, column->data_length)));
}

// Store row 1 of a column into a variable passed by reference, when it
// holds a text.
void store_scalar(CallFrame& frame, int k, const ColumnBlock* column, std::int16_t type) {
  if (!frame.value(k).is_text()) return;
  if (column->buffer_length == 0) return;
  frame.store_text(k, slot_value(column, type, 1, frame.value(k).text()));
}

// Store rows 1..delivered of a column into the elements of an array and
// blank the rest; false when the pool cannot supply the text of spaces.
bool store_array(CallFrame& frame, int k, CursorBlock* cursor, ColumnBlock* column,
                 std::int16_t type, std::size_t delivered) {
  // The elements are reached once through the array (which the caller
  // shares), and each text takes its slot's bytes into its own storage.
  value::ArrayData& elements = *frame.value(k).array();
  std::size_t length = elements.size();
  for (std::size_t i = 1; i <= length && i <= delivered; ++i) {
    value::Value& element = elements[i - 1];
    if (!element.is_text()) continue;
    std::string& text = element.text();
    text.assign(slot_value(column, type, i, text));
  }
  column->last_read = length;
  if (delivered >= cursor->rows_per_fetch || delivered >= length) return true;
  std::size_t width = frame.length(k, delivered + 1);
  bool ok = false;
  std::uint8_t* spaces = pool_bytes(width, ok);
  if (!ok) return false;
  if (width != 0) std::memset(spaces, ' ', width);
  std::string_view blank(reinterpret_cast<const char*>(spaces), width);
  for (std::size_t i = delivered + 1; i <= length; ++i) frame.store_text(k, i, blank);
  pool_give_back(spaces, width);
  return true;
}

// The cursor named by argument 1 for the functions that test no argument;
// null with -15 recorded when none matches.
CursorBlock* looked_up_cursor(const CallFrame& frame) {
  CursorBlock* cursor = find_cursor(frame.text(1));
  if (!cursor) record_own_error(kCursorNotFound);
  return cursor;
}

char type_letter(std::int16_t type) {
  switch (type) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 14: return 'N';
    case 8: return 'M';
    case 10: return 'X';
    case 11: return 'R';
    case 12: return 'D';
    default: return 'C';
  }
}

}  // namespace

namespace entry {

void O_FTCURS(CallFrame& frame) {
  CursorBlock* cursor = query_cursor(frame);
  if (!cursor) return;
  std::optional<Batch> batch = fetch_batch(cursor);
  if (!batch) return;
  const auto delivered = static_cast<std::size_t>(batch->delivered);
  ColumnBlock* column = cursor->first_column;
  for (int k = 2; column && k <= frame.count(); ++k, column = column->next) {
    std::int16_t type = describe_fetched(cursor, column);
    if (frame.kind(k) == value::kKindArray) {
      if (!store_array(frame, k, cursor, column, type, delivered)) {
        record_own_error(kNoMemory);
        return;
      }
    } else if (delivered >= 1) {
      store_scalar(frame, k, column, type);
    }
  }
  record_batch(cursor, *batch);
}

void O_FTCURSA(CallFrame& frame) {
  CursorBlock* cursor = query_cursor(frame);
  if (!cursor) return;
  std::optional<Batch> batch = fetch_batch(cursor);
  if (!batch) return;
  ColumnBlock* column = cursor->first_column;
  for (std::size_t i = 1; column && i <= frame.array_length(2); ++i, column = column->next) {
    std::int16_t type = describe_fetched(cursor, column);
    if (batch->delivered < 1 || column->buffer_length == 0 || !frame.value(2, i).is_text()) continue;
    frame.store_text(2, i, slot_value(column, type, 1, frame.value(2, i).text()));
  }
  record_batch(cursor, *batch);
}

void O_READTOT(CallFrame& frame) {
  if (CursorBlock* cursor = looked_up_cursor(frame)) frame.return_long(cursor->total_rows);
}

void O_READCNT(CallFrame& frame) {
  if (CursorBlock* cursor = looked_up_cursor(frame)) frame.return_long(cursor->last_rows);
}

void O_CUINFO(CallFrame& frame) {
  std::int64_t selector = frame.integer(2);
  CursorBlock* cursor = looked_up_cursor(frame);
  if (!cursor) return;
  switch (selector) {
    case 1: frame.return_long(cursor->number); break;
    case 2: frame.return_integer(static_cast<std::int64_t>(cursor->bind_count)); break;
    case 3: frame.return_integer(static_cast<std::int64_t>(cursor->column_count)); break;
    case 4: frame.return_integer(static_cast<std::int64_t>(cursor->rows_per_fetch)); break;
    case 5: frame.return_integer(oracle::area_statement_kind(cursor->cursor_area)); break;
    case 6: frame.return_long(oracle::area_rows_processed(cursor->cursor_area)); break;
    default: break;
  }
}

void O_NUMFLD(CallFrame& frame) {
  frame.return_long(0);
  if (frame.kind(1) != value::kKindText) {
    record_own_error(kWrongKind);
    return;
  }
  CursorBlock* cursor = looked_up_cursor(frame);
  if (!cursor) return;
  std::uint8_t* area = cursor->cursor_area;
  int position = 1;
  for (;; ++position) {
    oracle::ora_item_name(area, position, nullptr, nullptr, nullptr, nullptr);
    if (oracle::area_return_code(area) != 0) break;
  }
  if (oracle::area_return_code(area) == oracle::kPastLastItem && position > 1) {
    oracle::ora_item_name(area, position - 1, nullptr, nullptr, nullptr, nullptr);
  }
  record_oracle_status(area);
  frame.return_long(position - 1);
}

void O_NAMEFL(CallFrame& frame) {
  if (frame.count() != 2) {
    record_own_error(kWrongCount);
    return;
  }
  CursorBlock* cursor = looked_up_cursor(frame);
  if (!cursor) return;
  std::uint8_t* area = cursor->cursor_area;
  for (std::size_t p = 1; p <= frame.array_length(2); ++p) {
    std::size_t size = frame.length(2, p);
    bool ok = false;
    char* buffer = reinterpret_cast<char*>(pool_bytes(size, ok));
    if (!ok) {
      record_own_error(kNoMemory);
      return;
    }
    if (size != 0) std::memset(buffer, '\0', size);
    std::int32_t length = static_cast<std::int32_t>(
        std::min<std::size_t>(size, std::numeric_limits<std::int32_t>::max()));
    oracle::ora_item_name(area, static_cast<int>(p), nullptr, nullptr, buffer, &length);
    std::int16_t code = oracle::area_return_code(area);
    if (code != 0 && code != oracle::kPastLastItem) {
      record_oracle_status(area);
      pool_give_back(buffer, size);
      return;
    }
    // Past the last item the name buffer holds nothing: the element stays.
    if (code == 0) {
      const char* end = size ? static_cast<const char*>(std::memchr(buffer, '\0', size)) : nullptr;
      std::size_t n = end ? static_cast<std::size_t>(end - buffer) : size;
      frame.store_text(2, p, std::string_view(buffer ? buffer : "", n));
    }
    pool_give_back(buffer, size);
  }
}

void O_DESCFL(CallFrame& frame) {
  if (frame.count() != 5) {
    record_own_error(kWrongCount);
    return;
  }
  CursorBlock* cursor = looked_up_cursor(frame);
  if (!cursor) return;
  std::uint8_t* area = cursor->cursor_area;
  std::int16_t type = 0;
  for (std::size_t p = 1;; ++p) {
    std::size_t size = frame.length(5, p);
    bool ok = false;
    char* buffer = reinterpret_cast<char*>(pool_bytes(size, ok));
    if (!ok) {
      record_own_error(kNoMemory);
      return;
    }
    // The name comes back blank-padded to the element's length.
    if (size != 0) std::memset(buffer, ' ', size);
    std::int32_t max_size = 0;
    std::int32_t fetched = 0;
    std::int32_t display_size = 0;
    std::int32_t length = static_cast<std::int32_t>(
        std::min<std::size_t>(size, std::numeric_limits<std::int32_t>::max()));
    oracle::ora_describe(area, static_cast<int>(p), &max_size, &fetched, nullptr, &type, buffer,
                         &length, &display_size);
    const char letter = type_letter(type);
    frame.store_text(4, p, std::string_view(&letter, 1));
    std::int16_t code = oracle::area_return_code(area);
    if (code != 0) {
      if (code == oracle::kPastLastItem && p > 1) {
        oracle::ora_item_name(area, static_cast<int>(p - 1), nullptr, nullptr, nullptr, nullptr);
      }
      record_oracle_status(area);
      pool_give_back(buffer, size);
      return;
    }
    std::int64_t maximum = type == oracle::kTypeLong ? state().long_size : max_size;
    frame.store_integer(2, p, maximum);
    frame.store_integer(3, p, fetched);
    frame.store_text(5, p, std::string_view(buffer ? buffer : "", size));
    pool_give_back(buffer, size);
  }
}

}  // namespace entry

}  // namespace kepla::access
