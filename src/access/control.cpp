/*
 * Runs transaction control, cursor cancelling and single unnamed statements against the logon that
 * state() holds as current. Each entry function takes its arguments from a CallFrame and leaves
 * its outcome in the shared status, either as one of the layer's own error codes or as the status
 * copied from a client-library area. Named cursors are found through the linked list in state(),
 * while O_INSTRU borrows a cursor area from the pool and returns it on every path.
 */
#include "access/control.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "access/logon.h"
#include "access/quoted_name.h"
#include "access/oracle.h"
#include "access/state.h"

namespace kepla::access {

namespace {

using value::CallFrame;

using LogonCall = void (*)(std::uint8_t*);

// Run a client-library call on the current logon and record its status;
// nothing with no logon.
void on_current_logon(LogonCall call) {
  LdaBlock* logon = state().current_logon;
  if (!logon) return;
  call(logon->logon_area);
  record_oracle_status(logon->logon_area);
}

void close_oracle_cursor(std::uint8_t* cursor_area) {
  oracle::ora_cancel(cursor_area);
  oracle::ora_close_cursor(cursor_area);
}

}  // namespace

namespace entry {

void O_COMMIT(CallFrame&) { on_current_logon(oracle::ora_commit); }
void O_ROLLBK(CallFrame&) { on_current_logon(oracle::ora_rollback); }
void O_AUTOON(CallFrame&) { on_current_logon(oracle::ora_autocommit_on); }
void O_AUTOOF(CallFrame&) { on_current_logon(oracle::ora_autocommit_off); }
void O_BREAK(CallFrame&) { on_current_logon(oracle::ora_break); }

void O_CAN(CallFrame& frame) {
  if (frame.count() != 1) {
    record_own_error(kWrongCount);
    return;
  }
  // The match is on one character and is case-sensitive: "D" finds DEPT, "d" does not. An empty
  // argument runs off the list and ends as kCursorNotFound.
  std::string_view given = frame.text(1);
  CursorBlock* cursor = state().first_cursor;
  while (cursor && (given.empty() || cursor->name_length == 0 || cursor->name[0] != given[0])) {
    cursor = cursor->next;
  }
  if (!cursor) {
    record_own_error(kCursorNotFound);
    return;
  }
  oracle::ora_cancel(cursor->cursor_area);
  cursor->total_rows = 0;
  cursor->last_rows = 0;
  record_oracle_status(cursor->cursor_area);
}

void O_SETLONG(CallFrame& frame) {
  AccessState& s = state();
  if (frame.count() == 0) {
    frame.return_integer(s.long_size);
    return;
  }
  int kind = frame.kind(1);
  if (kind != value::kKindNumber && kind != value::kKindNumber + value::kKindByReference) {
    record_own_error(kWrongKind);
    return;
  }
  s.long_size = frame.integer(1);
}

void O_LIBVER(CallFrame& frame) { frame.return_text("1.55"); }

void O_INSTRU(CallFrame& frame) {
  if (frame.kind(1) != value::kKindText) {
    record_own_error(kWrongKind);
    return;
  }
  LdaBlock* logon = state().current_logon;
  if (!logon) return;
  std::string_view statement = frame.text(1);
  char* copy = nullptr;
  if (!pool_copy(statement, copy)) {
    record_own_error(kNoMemory);
    return;
  }
  // The quotes are changed in the pool copy, so the caller's text stays as it was.
  to_server_quotes(copy, statement.size());
  std::uint8_t* area = pool_get(oracle::kCursorAreaSize);
  if (!area) {
    pool_give_back(copy, statement.size());
    record_own_error(kNoMemory);
    return;
  }
  std::memset(area, 0, oracle::kCursorAreaSize);
  oracle::ora_open_cursor(area, logon->logon_area, -1, -1, 1, -1, -1);
  if (oracle::area_return_code(area) != 0) {
    record_oracle_status(area);
    close_oracle_cursor(area);
    pool_give_back(copy, statement.size());
    pool_put(area, oracle::kCursorAreaSize);
    return;
  }
  // The length is capped at 2,147,483,647 because a larger size would not fit the int parameter.
  int length = static_cast<int>(
      std::min<std::size_t>(statement.size(), std::numeric_limits<std::int32_t>::max()));
  oracle::ora_parse(area, copy ? copy : "", length);
  pool_give_back(copy, statement.size());
  if (oracle::area_return_code(area) != 0) {
    // The status must be taken before the cancel and close calls reuse this area and before it
    // goes back to the pool.
    record_oracle_status(area);
    close_oracle_cursor(area);
    pool_put(area, oracle::kCursorAreaSize);
    return;
  }
  oracle::ora_execute(area);
  record_oracle_status(area);
  close_oracle_cursor(area);
  pool_put(area, oracle::kCursorAreaSize);
}

}  // namespace entry

void set_break_check(void (*check)()) {
  // The check is tied to the logon current now, so clear it while that same logon is current.
  if (LdaBlock* logon = state().current_logon) oracle::ora_progress(logon->logon_area, check);
}

}  // namespace kepla::access
