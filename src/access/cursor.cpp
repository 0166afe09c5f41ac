/*
 * Runs SQL statements through Oracle cursors that the application addresses by name. Opening
 * parses the text, gives each select-list item an output buffer and each placeholder a bind area,
 * then appends the record to a list held in the shared access state. A statement without
 * placeholders executes at once. One with placeholders needs a bind call, which allocates the
 * buffers and gives Oracle their addresses, and then an execute call, which copies values into
 * those same buffers. Closing unlinks the record and returns its memory to the pool with the sizes
 * stored beside the pointers, so pointer and size must change together.
 */
#include "access/cursor.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

#include "access/logon.h"
#include "access/quoted_name.h"
#include "access/oracle.h"
#include "access/state.h"

namespace kepla::access {

namespace {

using value::CallFrame;

// Saturates instead of wrapping: a count above the 32-bit maximum becomes that maximum, never a
// negative number.
int as_int(std::size_t n) {
  return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// The type code bound for a type letter (its first character).
std::int32_t bind_type(std::string_view letter) {
  // An empty letter and any letter not tested here, lower case included, bind as a number.
  char c = letter.empty() ? '\0' : letter.front();
  if (c == 'C' || c == 'R') return oracle::kTypeCharacter;
  if (c == 'D') return oracle::kTypeDate;
  return oracle::kTypeVarNum;
}

// The type code an output buffer is defined with, for a described type.
std::int32_t define_type(std::int16_t described) {
  switch (described) {
    case oracle::kTypeCharacter:
    case 5:
    case oracle::kTypeRowId: return oracle::kTypeCharacter;
    case oracle::kTypeLong: return oracle::kTypeLong;
    case oracle::kTypeDate: return oracle::kTypeDate;
    default: return oracle::kTypeVarNum;
  }
}


// Each next pointer is read before its node is deleted. Clearing both heads leaves the cursor with
// empty lists, so a second call would find nothing to free.
void free_columns_and_binds(CursorBlock* cursor) {
  for (ColumnBlock* column = cursor->first_column; column;) {
    ColumnBlock* next = column->next;
    pool_give_back(column->buffer, column->buffer_length);
    pool_delete(column);
    column = next;
  }
  cursor->first_column = nullptr;
  for (BindBlock* bind = cursor->first_bind; bind;) {
    BindBlock* next = bind->next;
    pool_give_back(bind->buffer, bind->buffer_length);
    pool_delete(bind);
    bind = next;
  }
  cursor->first_bind = nullptr;
}

// A null previous means the cursor heads the list. When the tail is removed, the tail moves back
// to previous, which is null if the list is now empty; open_cursor relies on that to choose
// between appending and starting a list.
void unlink_cursor(CursorBlock* cursor, CursorBlock* previous) {
  AccessState& s = state();
  if (previous) {
    previous->next = cursor->next;
  } else {
    s.first_cursor = cursor->next;
  }
  if (s.last_cursor == cursor) s.last_cursor = previous;
}

// Give back the record, its name, columns and bind areas (not the area).
void free_cursor_record(CursorBlock* cursor) {
  pool_give_back(cursor->name, cursor->name_length);
  free_columns_and_binds(cursor);
  pool_delete(cursor);
}

// The close leaves its own status in the area, so a caller that wants to report an earlier error
// must record it before calling this.
void close_oracle_cursor(std::uint8_t* cursor_area) {
  oracle::ora_cancel(cursor_area);
  oracle::ora_close_cursor(cursor_area);
}

// Describe the select list and define one output buffer per item; false
// when the pool fails.
bool describe_select_list(CursorBlock* cursor) {
  std::uint8_t* area = cursor->cursor_area;
  ColumnBlock* last = nullptr;
  int position = 1;
  for (;; ++position) {
    ColumnBlock* column = pool_new<ColumnBlock>();
    if (!column) return false;
    column->position = position;
    std::int32_t max_size = 0;
    std::int32_t fetch_length = 0;
    std::int16_t type = 0;
    std::int32_t display_size = 0;
    oracle::ora_describe(area, position, &max_size, &fetch_length, nullptr, &type, nullptr,
                         nullptr, &display_size);
    if (oracle::area_return_code(area) != 0) {
      if (position > 1) {
        // Describing the last valid item again replaces the code left by the failed describe, so
        // the status that open_cursor records later is not the one that merely ended this loop.
        oracle::ora_describe(area, position - 1, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr);
      }
      pool_delete(column);
      break;
    }
    std::int64_t width = max_size;
    if (type == oracle::kTypeRowId) width = kRowIdWidth;
    if (type == oracle::kTypeLong) width = state().long_size;
    // The column joins the list before its buffer is requested. If that request fails, the
    // caller's cleanup finds the column through the cursor and frees it.
    if (last) {
      last->next = column;
    } else {
      cursor->first_column = column;
    }
    last = column;
    column->fetch_length = fetch_length;
    column->data_length = static_cast<std::size_t>(std::max<std::int64_t>(width, 0));
    column->type = define_type(type);
    // A text's width counts characters and a character takes up to four
    // bytes of UTF-8: its slot holds that many, so no value is cut.
    const bool text = column->type == oracle::kTypeCharacter || column->type == oracle::kTypeLong;
    // With four bytes per character, a 10-character item gets a 40-byte slot, and 100 rows per
    // fetch make a 4000-byte buffer. An overflow in either product leaves bytes empty, so ok stays
    // false and the open is undone.
    std::optional<std::size_t> slot =
        text ? checked_product(column->data_length, kMaxCharacterBytes) : column->data_length;
    std::optional<std::size_t> bytes = slot ? checked_product(*slot, cursor->rows_per_fetch) : slot;
    bool ok = false;
    // The slot width is passed to ora_define as a 32-bit integer, so a wider slot is treated like
    // a pool failure.
    if (bytes && *slot <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      column->buffer = pool_bytes(*bytes, ok);
    }
    if (!ok) return false;
    column->slot_width = *slot;
    column->buffer_length = *bytes;
    // Oracle keeps this address and writes fetched rows to it, so the buffer must stay in place
    // until the cursor is closed.
    oracle::ora_define(area, position, column->buffer,
                       static_cast<std::int32_t>(column->slot_width), column->type, 2, nullptr,
                       nullptr, nullptr);
  }
  // The loop stops one position past the end: with three items it breaks at position 4 and the
  // count is 3.
  cursor->column_count = static_cast<std::size_t>(position - 1);
  return true;
}

// One bind area per placeholder, numbered 1, 2, ... or, when numbers are
// given (one per placeholder), by those.
bool make_bind_areas(CursorBlock* cursor, const std::span<const int>* numbers) {
  // Areas start without a buffer; rebind supplies it. Given numbers {3, 1}, the first area binds
  // placeholder 3 and the second placeholder 1. A partly built list is already attached to the
  // cursor, so the caller can free it after a failure.
  BindBlock* last = nullptr;
  for (std::size_t i = 0; i < cursor->bind_count; ++i) {
    BindBlock* bind = pool_new<BindBlock>();
    if (!bind) return false;
    bind->placeholder = numbers ? (*numbers)[i] : as_int(i + 1);
    if (last) {
      last->next = bind;
    } else {
      cursor->first_bind = bind;
    }
    last = bind;
  }
  return true;
}

// Copy one value into a slot: cut to the slot, or followed by one zero byte
// when shorter (the rest of the slot keeps what it held).
void copy_into_slot(std::uint8_t* slot, std::size_t width, std::string_view value) {
  if (width == 0) return;
  // In a slot of 5, "AB" writes A, B and a zero byte and leaves two old bytes, while "ABCDEFG"
  // writes "ABCDE" with no zero byte.
  std::size_t n = std::min(value.size(), width);
  std::memcpy(slot, value.data(), n);
  if (n < width) slot[n] = '\0';
}

// Bind area buffer of width x rows bytes bound as placeholder; false when
// the pool fails or the server refuses the bind (its status recorded).
bool rebind(CursorBlock* cursor, BindBlock* bind, std::size_t width, std::size_t rows,
            std::int32_t type) {
  // The pointer and length are cleared as soon as the old buffer is returned, so a failure below
  // cannot lead to its being given back twice.
  pool_give_back(bind->buffer, bind->buffer_length);
  bind->buffer = nullptr;
  bind->buffer_length = 0;
  std::optional<std::size_t> bytes = checked_product(width, rows);
  bool ok = false;
  std::uint8_t* buffer = bytes ? pool_bytes(*bytes, ok) : nullptr;
  if (!ok) {
    record_own_error(kNoMemory);
    return false;
  }
  bind->buffer = buffer;
  bind->buffer_length = *bytes;
  bind->rows = rows;
  bind->data_length = width;
  bind->type = type;
  // Only the address is handed over here. The execute functions later fill this buffer without
  // binding again, which works because it does not move between the two calls.
  oracle::ora_bind_by_number(cursor->cursor_area, bind->placeholder, buffer,
                             static_cast<std::int32_t>(std::min<std::size_t>(
                                 width, std::numeric_limits<std::int32_t>::max())),
                             type, -1, nullptr, -1, 0, 0);
  if (oracle::area_return_code(cursor->cursor_area) != 0) {
    record_oracle_status(cursor->cursor_area);
    return false;
  }
  return true;
}

// The frame's named cursor when it was opened for binds (and, with
// needs_buffers, has had its binds made); otherwise records why not and
// gives nullptr.
CursorBlock* bind_cursor(CallFrame& frame, bool needs_buffers) {
  CursorBlock* cursor = named_cursor(frame);
  if (!cursor) return nullptr;
  // A nonzero bind_count means make_bind_areas created at least one area, so first_bind can be
  // dereferenced after the first test.
  if (cursor->bind_count == 0 || (needs_buffers && !cursor->first_bind->buffer)) {
    record_own_error(kNotBindCursor);
    return nullptr;
  }
  return cursor;
}

void execute(CursorBlock* cursor, std::size_t rows) {
  if (rows == 1) {
    oracle::ora_execute(cursor->cursor_area);
  } else {
    oracle::ora_execute_n(cursor->cursor_area, as_int(rows), 0);
  }
  // The mark replaces the cursor number in the record; O_CLCURS therefore reads the real number
  // from the area.
  if (oracle::area_return_code(cursor->cursor_area) != 0) cursor->number = kFailedExecution;
  // Fetching works out a batch's size by subtracting total_rows from Oracle's running count, so
  // each execution must start again from zero.
  cursor->total_rows = 0;
  cursor->last_rows = 0;
  record_oracle_status(cursor->cursor_area);
}

// Starts at the highest byte and shifts down: the bytes 34 12 (hex) with n = 2 give 0x1234. The
// result holds four bytes, so n must not exceed 4.
std::uint32_t read_le(const std::uint8_t* bytes, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | bytes[i];
  return v;
}

// O_CRCURS's work for a statement taken exactly as given (exact) or with
// its double quotes turned into single ones; the bind areas are one per
// number of placeholders when given, one per ":" of the text otherwise.
void open_cursor(std::string_view name, std::string_view statement, std::int64_t rows,
                 bool exact, const std::span<const int>* placeholders) {
  AccessState& s = state();
  if (!s.current_logon) return;
  std::uint8_t* area = pool_get(oracle::kCursorAreaSize);
  if (!area) {
    record_own_error(kNoMemory);
    return;
  }
  // The lookup matches by prefix, so "KEPLA" is refused while "KEPLA_INSERT" is open, whereas
  // "KEPLA_INSERT" can be opened after "KEPLA".
  if (find_cursor(name)) {
    pool_put(area, oracle::kCursorAreaSize);
    record_own_error(kCursorOpen);
    return;
  }
  std::memset(area, 0, oracle::kCursorAreaSize);
  std::size_t bind_count =
      placeholders ? placeholders->size()
                   : static_cast<std::size_t>(std::count(statement.begin(), statement.end(), ':'));
  // Quote conversion edits the text in place, so it works on a copy. The conversion keeps the
  // length, which is why statement.size() still serves for parsing and for giving the copy back.
  char* copy = nullptr;
  if (!pool_copy(statement, copy)) {
    pool_put(area, oracle::kCursorAreaSize);
    record_own_error(kNoMemory);
    return;
  }
  oracle::ora_open_cursor(area, s.current_logon->logon_area, -1, -1, 1, -1, -1);
  if (oracle::area_return_code(area) != 0) {
    record_oracle_status(area);
    pool_give_back(copy, statement.size());
    pool_put(area, oracle::kCursorAreaSize);
    return;
  }
  if (!exact) to_server_quotes(copy, statement.size());
  oracle::ora_parse(area, copy ? copy : "", as_int(statement.size()));
  pool_give_back(copy, statement.size());
  if (oracle::area_return_code(area) != 0) {
    // The status is recorded first because closing the cursor overwrites it in the area.
    record_oracle_status(area);
    close_oracle_cursor(area);
    pool_put(area, oracle::kCursorAreaSize);
    return;
  }
  std::int32_t number = area_cursor_number(area);

  // From here on a pool failure undoes the whole cursor.
  auto abandon = [&](CursorBlock* cursor) {
    if (cursor) free_cursor_record(cursor);
    close_oracle_cursor(area);
    pool_put(area, oracle::kCursorAreaSize);
    record_own_error(kNoMemory);
  };
  CursorBlock* cursor = pool_new<CursorBlock>();
  if (!cursor) {
    abandon(nullptr);
    return;
  }
  cursor->cursor_area = area;
  cursor->number = number;
  cursor->bind_count = bind_count;
  if (!pool_copy(name, cursor->name)) {
    abandon(cursor);
    return;
  }
  cursor->name_length = name.size();
  // Negative requests become 0 and large ones stop at the 32-bit maximum, since the batch fetch
  // takes the count as an int.
  cursor->rows_per_fetch = static_cast<std::size_t>(
      std::clamp<std::int64_t>(rows, 0, std::numeric_limits<std::int32_t>::max()));
  bool described = oracle::area_statement_kind(area) != oracle::kStatementQuery ||
                   describe_select_list(cursor);
  if (!described || !make_bind_areas(cursor, placeholders)) {
    abandon(cursor);
    return;
  }
  // Only a complete cursor is linked. Appending keeps the list in opening order, which decides the
  // cursor a prefix finds when several match.
  if (s.last_cursor) {
    s.last_cursor->next = cursor;
  } else {
    s.first_cursor = cursor;
  }
  s.last_cursor = cursor;
  cursor->total_rows = 0;
  cursor->last_rows = 0;
  if (cursor->bind_count == 0) {
    oracle::ora_execute(area);
    if (oracle::area_return_code(area) != 0) cursor->number = kFailedExecution;
  }
  record_oracle_status(area);
}

}  // namespace

namespace entry {

void O_CRCURS(CallFrame& frame) {
  if (!is_text_argument(frame, 1) || !is_text_argument(frame, 2) ||
      (frame.kind(3) != 0 && frame.kind(3) != value::kKindNumber)) {
    record_own_error(kWrongKind);
    return;
  }
  // Without a third argument the rows per fetch are 0, so a query's output buffers have no slots.
  open_cursor(frame.text(1), frame.text(2), frame.count() >= 3 ? frame.integer(3) : 0, false,
              nullptr);
}

void O_CUBNDN(CallFrame& frame) {
  CursorBlock* cursor = bind_cursor(frame, false);
  if (!cursor) return;
  cursor->bind_rows = frame.array_length(2);
  int letters = frame.count();
  BindBlock* bind = cursor->first_bind;
  for (int k = 2; k < letters && bind; ++k, bind = bind->next) {
    // The letters are the last argument, and array argument k takes letter k - 1: in a call with a
    // name, two arrays and letters, argument 2 uses letter 1 and argument 3 uses letter 2.
    std::int32_t type = bind_type(frame.text(letters, static_cast<std::size_t>(k - 1)));
    if (!rebind(cursor, bind, frame.length(k, 1), frame.array_length(k), type)) return;
  }
  record_oracle_status(cursor->cursor_area);
}

void O_CUEXEC(CallFrame& frame) {
  CursorBlock* cursor = bind_cursor(frame, true);
  if (!cursor) return;
  BindBlock* bind = cursor->first_bind;
  for (int k = 2; k <= frame.count() && bind; ++k, bind = bind->next) {
    std::size_t rows = frame.array_length(k);
    std::optional<std::size_t> needed = checked_product(frame.length(k, 1), rows);
    // Every element needs its own slot, whatever the first one's length.
    if (!needed || *needed > bind->buffer_length || rows > bind->rows) {
      record_own_error(kBadBindCall);
      return;
    }
    for (std::size_t i = 1; i <= rows; ++i) {
      // Slots are spaced by the bound width, not by the current element's length: with width 10,
      // row 3 starts at byte 20.
      copy_into_slot(bind->buffer + (i - 1) * bind->data_length, bind->data_length,
                     frame.text(k, i));
    }
  }
  execute(cursor, cursor->bind_rows);
}

void O_CLCURS(CallFrame& frame) {
  if (!is_text_argument(frame, 1)) {
    record_own_error(kWrongKind);
    return;
  }
  CursorBlock* previous = nullptr;
  CursorBlock* cursor = find_cursor(frame.text(1), &previous);
  if (!cursor) {
    record_own_error(kCursorNotFound);
    return;
  }
  // The area pointer is saved because the record is freed before the Oracle cursor is closed, and
  // the close and its status still need the area.
  std::uint8_t* area = cursor->cursor_area;
  std::int32_t open_number = area_cursor_number(area);
  bool failed = cursor->number == kFailedExecution;
  if (area[16] == ' ' || open_number == 0 || failed) {
    record_own_error(kCursorClosed);
    if (!failed) return;
  }
  unlink_cursor(cursor, previous);
  free_cursor_record(cursor);
  if (open_number != 0) {
    close_oracle_cursor(area);
    record_oracle_status(area);
  }
  pool_put(area, oracle::kCursorAreaSize);
}

void O_CUBNDV(CallFrame& frame) {
  CursorBlock* cursor = bind_cursor(frame, false);
  if (!cursor) return;
  cursor->bind_rows = frame.array_length(2);
  BindBlock* bind = cursor->first_bind;
  for (std::size_t i = 1; i <= frame.array_length(2) && bind; ++i, bind = bind->next) {
    std::int32_t type = bind_type(frame.text(3, i));
    // Each value gets its own width and a single row, so "AB" and "12345" get buffers of 2 and 5
    // bytes.
    if (!rebind(cursor, bind, frame.length(2, i), 1, type)) return;
  }
  record_oracle_status(cursor->cursor_area);
}

void O_CUEXEV(CallFrame& frame) {
  CursorBlock* cursor = bind_cursor(frame, true);
  if (!cursor) return;
  BindBlock* bind = cursor->first_bind;
  for (std::size_t i = 1; i <= frame.array_length(2) && bind; ++i, bind = bind->next) {
    // A value longer than its buffer is refused rather than cut. Values before it have already
    // been copied by then, but nothing is executed.
    if (bind->buffer_length < frame.length(2, i)) {
      record_own_error(kBadBindCall);
      return;
    }
    copy_into_slot(bind->buffer, bind->buffer_length, frame.text(2, i));
  }
  execute(cursor, 1);
}

void O_ROWID(CallFrame& frame) {
  if (!is_text_argument(frame, 1)) {
    record_own_error(kWrongKind);
    return;
  }
  if (frame.count() < 1) {
    record_own_error(kWrongCount);
    return;
  }
  CursorBlock* cursor = find_cursor(frame.text(1));
  if (!cursor) {
    record_own_error(kCursorNotFound);
    return;
  }
  const std::uint8_t* area = cursor->cursor_area;
  char text[40];
  // The widths are minimums. Values 0 and 0x0E, then 0 and 0x0A, then 7 print as
  // "0000000E.000A.0007". If both four-byte fields needed eight digits, the text would be 28
  // characters, which still fits.
  std::snprintf(text, sizeof text, "%6.6" PRIX32 "%2.2" PRIX32 ".%2.2X%2.2X.%4.4X",
                read_le(area + 18, 4), read_le(area + 26, 4), static_cast<unsigned>(area[24]),
                static_cast<unsigned>(read_le(area + 30, 2)),
                static_cast<unsigned>(read_le(area + 22, 2)));
  frame.return_text(text);
}

}  // namespace entry

void open_exact_cursor(std::string_view name, std::string_view statement,
                       std::int64_t rows_per_fetch, std::span<const int> placeholders) {
  // The pointer is non-null even for an empty span, so colons in the text are not counted and a
  // statement without placeholders executes at once.
  open_cursor(name, statement, rows_per_fetch, true, &placeholders);
}

}  // namespace kepla::access
