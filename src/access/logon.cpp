/*
 * Keeps the access layer's chain of logons and records how each call ended. A logon record, with
 * its Oracle areas, its copies of user id and password and its error buffer, is built from the
 * pool, linked into the chain held in the shared state and made current before its log-on status
 * is recorded. The recording helpers write a number and a text into whichever logon is current,
 * and the O_ERR routines read or change that same pair. Logging out unlinks the record, makes the
 * first remaining one current and frees the old one; an empty chain releases the whole pool.
 */
#include "access/logon.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "access/oracle.h"
#include "access/pool.h"
#include "access/state.h"

namespace kepla::access {

namespace {

using value::CallFrame;

constexpr std::string_view kSuccess = "SUCCESS";

// Blank the error text and write text at its start, cut to 70, followed by
// a zero byte when shorter.
void write_error_text(LdaBlock* logon, std::string_view text) {
  std::memset(logon->error_text, ' ', kErrorTextSize);
  std::size_t n = std::min<std::size_t>(text.size(), kErrorTextSize);
  std::memcpy(logon->error_text, text.data(), n);
  // The zero byte marks where O_ERRMESS stops: "SUCCESS" fills bytes 0 to 6, byte 7 is zero and
  // the rest stay blank. A text of 70 bytes or more leaves no room for one, so readers must also
  // stop at kErrorTextSize.
  if (n < kErrorTextSize) logon->error_text[n] = '\0';
}

// Give back everything a logon record holds, then the record.
void free_logon(LdaBlock* logon) {
  // Pool blocks carry no headers, so each must go back with exactly the size it was taken with.
  // The null tests let new_logon pass in a record that is only partly built.
  if (logon->logon_area) pool_put(logon->logon_area, oracle::kLogonAreaSize);
  if (logon->host_area) pool_put(logon->host_area, oracle::kHostAreaSize);
  if (logon->user_id) pool_give_back(logon->user_id, logon->user_id_length);
  if (logon->password) pool_give_back(logon->password, logon->password_length);
  if (logon->error_text) pool_put(reinterpret_cast<std::uint8_t*>(logon->error_text), kErrorTextSize);
  pool_delete(logon);
}

// When no logon remains, the pool and every cursor in it go.
void release_when_unused() {
  AccessState& s = state();
  if (s.first_logon) return;
  // These pointers lead to records in the pool, so they are cleared together with it; a later
  // logon would otherwise start from dangling addresses.
  s.current_logon = nullptr;
  s.first_cursor = nullptr;
  s.last_cursor = nullptr;
  pool_release_all();
}

// A logon record with its areas, texts and error buffer, all from the pool;
// null when any of them cannot be had (what was obtained goes back).
LdaBlock* new_logon(std::string_view user, std::string_view password) {
  LdaBlock* logon = pool_new<LdaBlock>();
  if (!logon) return nullptr;
  logon->logon_area = pool_get(oracle::kLogonAreaSize);
  logon->host_area = logon->logon_area ? pool_get(oracle::kHostAreaSize) : nullptr;
  bool ok = logon->host_area && pool_copy(user, logon->user_id);
  logon->user_id_length = ok ? user.size() : 0;
  ok = ok && pool_copy(password, logon->password);
  logon->password_length = ok ? password.size() : 0;
  if (ok) logon->error_text = reinterpret_cast<char*>(pool_get(kErrorTextSize));
  // The error buffer is requested only after every earlier step succeeded, so this single test
  // catches a failure of any of them. It relies on pool_new delivering the record with null
  // pointers.
  if (!logon->error_text) {
    free_logon(logon);
    return nullptr;
  }
  // pool_get sets only the first byte of a block, so the areas need zeroing to start from a known
  // state, with return code 0.
  std::memset(logon->logon_area, 0, oracle::kLogonAreaSize);
  std::memset(logon->host_area, 0, oracle::kHostAreaSize);
  std::memset(logon->error_text, ' ', kErrorTextSize);
  logon->error_number = 0;
  return logon;
}

bool logon_arguments_valid(CallFrame& frame) {
  if (frame.count() != 2) {
    record_own_error(kWrongCount);
    return false;
  }
  // The kind must be exactly kKindText, so a text passed by reference is refused here, although
  // is_text_argument accepts one.
  if (frame.kind(1) != value::kKindText || frame.kind(2) != value::kKindText) {
    record_own_error(kWrongKind);
    return false;
  }
  return true;
}

// Caps a length at INT32_MAX, because the client library takes 32-bit lengths and a plain cast
// could turn a huge size negative.
int as_int(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT32_MAX)); }

}  // namespace

std::string_view own_error_message(int code) {
  switch (code) {
    case kWrongCount: return "Incorrect # Parameters";
    case kWrongKind: return "Wrong Parameter Type  ";
    case kBadBindCall: return "Incorrect Bind Call......";
    case kCursorOpen: return "Cursor Open.........";
    case kCursorClosed: return "Cursor Closed.......";
    case kNotBindCursor: return "Not a Bind Cursor........";
    case kCursorNotFound: return "Cursor not Found....";
    case kEnvironmentArray: return "Oracle Environment Array";
    case kCursorArray: return "Cursor Array";
    case kNoMemory: return "No Memory for Cursor";
    case kFreeError: return "Memory Free Error...";
    default: return "Undefined Error.....";
  }
}

namespace {

// Records code with the message of area's last call when area is given,
// else Oracle's message for the code.
void record_code(int code, const std::uint8_t* area) {
  LdaBlock* logon = state().current_logon;
  if (!logon) return;
  // The library writes only its message and perhaps a zero byte, so blanking first keeps remains
  // of a longer earlier text out of the buffer.
  std::memset(logon->error_text, ' ', kErrorTextSize);
  logon->error_number = code;
  if (code == 0) {
    write_error_text(logon, kSuccess);
  } else if (area) {
    oracle::ora_area_error_text(area, logon->error_text);
  } else {
    oracle::ora_error_text(code, logon->error_text);
  }
}

}  // namespace

void record_oracle_status(const std::uint8_t* area) {
  record_code(oracle::area_return_code(area), area);
}

void record_oracle_code(int code) { record_code(code, nullptr); }

void record_own_error(int code) {
  LdaBlock* logon = state().current_logon;
  if (!logon) return;
  write_error_text(logon, own_error_message(code));
  logon->error_number = code;
}

bool has_logon() { return state().current_logon != nullptr; }

bool read_only_database() {
  const LdaBlock* logon = state().current_logon;
  return logon != nullptr && oracle::ora_read_only(logon->logon_area);
}

bool name_matches(std::string_view stored, std::string_view given) {
  return given.size() <= stored.size() && stored.substr(0, given.size()) == given;
}

bool is_text_argument(const value::CallFrame& frame, int n) {
  int kind = frame.kind(n);
  return kind == value::kKindText || kind == value::kKindText + value::kKindByReference;
}

namespace entry {

void O_LOGON(CallFrame& frame) {
  if (!logon_arguments_valid(frame)) return;
  std::string_view user = frame.text(1);
  std::string_view password = frame.text(2);
  LdaBlock* logon = new_logon(user, password);
  if (!logon) {
    // The error goes to the logon that was current before, if there is one, since the new record
    // does not exist. The release then acts only if the chain is empty.
    record_own_error(kNoMemory);
    release_when_unused();
    return;
  }
  AccessState& s = state();
  s.first_logon = logon;
  // The record must be current before the status is stored, because recording always targets the
  // current logon; a failed log-on can then be queried with O_ERRNO.
  s.current_logon = logon;
  oracle::ora_log_on(logon->logon_area, logon->user_id, as_int(user.size()), logon->password,
                     as_int(password.size()), 0);
  s.long_size = kDefaultLongSize;
  record_oracle_status(logon->logon_area);
}

void O_CONECT(CallFrame& frame) {
  if (!logon_arguments_valid(frame)) return;
  std::string_view user = frame.text(1);
  std::string_view password = frame.text(2);
  AccessState& s = state();
  LdaBlock* logon = s.first_logon;
  LdaBlock* last = nullptr;
  for (; logon; logon = logon->next) {
    if (name_matches(std::string_view(logon->user_id, logon->user_id_length), user) &&
        name_matches(std::string_view(logon->password, logon->password_length), password)) {
      break;
    }
    // When the loop ends without a match, this holds the tail to append to, or null if the chain
    // was empty.
    last = logon;
  }
  if (!logon) {
    logon = new_logon(user, password);
    if (!logon) {
      record_own_error(kNoMemory);
      release_when_unused();
      return;
    }
    if (last) {
      last->next = logon;
    } else {
      s.first_logon = logon;
    }
  }
  s.current_logon = logon;
  // The stored texts are used rather than the arguments, which may be mere prefixes: a given "SCO"
  // that finds "SCOTT" logs on as "SCOTT".
  oracle::ora_log_on_with_host_area(logon->logon_area, logon->host_area, logon->user_id,
                                    as_int(logon->user_id_length), logon->password,
                                    as_int(logon->password_length), 0);
  record_oracle_status(logon->logon_area);
  s.long_size = kDefaultLongSize;
}

void O_LOGOUT(CallFrame& frame) {
  char mode = 'C';
  if (frame.count() == 1 && is_text_argument(frame, 1)) {
    std::string_view text = frame.text(1);
    // Only a capital C at the start commits; an empty text or any other first letter, even "c",
    // rolls back. A missing or non-text argument keeps the default and commits.
    mode = text.empty() ? '\0' : text.front();
  }
  AccessState& s = state();
  LdaBlock* target = s.current_logon;
  if (!target) return;
  if (mode == 'C') {
    oracle::ora_commit(target->logon_area);
  } else {
    oracle::ora_rollback(target->logon_area);
  }
  if (oracle::area_return_code(target->logon_area) != 0) record_oracle_status(target->logon_area);
  oracle::ora_log_off(target->logon_area);
  if (oracle::area_return_code(target->logon_area) != 0) {
    record_oracle_status(target->logon_area);
    return;
  }
  if (s.first_logon == target) {
    s.first_logon = target->next;
  } else {
    for (LdaBlock* logon = s.first_logon; logon; logon = logon->next) {
      if (logon->next == target) {
        logon->next = target->next;
        break;
      }
    }
  }
  // The current logon must move off the target before it is freed: pool_put reports its errors
  // through record_own_error, which would otherwise write into the record being released.
  s.current_logon = s.first_logon;
  free_logon(target);
  release_when_unused();
}

void O_ERRNO(CallFrame& frame) {
  LdaBlock* logon = state().current_logon;
  frame.return_integer(logon ? logon->error_number : 0);
}

void O_ERRMESS(CallFrame& frame) {
  LdaBlock* logon = state().current_logon;
  if (!logon) {
    frame.return_text("");
    return;
  }
  const char* end = static_cast<const char*>(std::memchr(logon->error_text, '\0', kErrorTextSize));
  std::size_t n = end ? static_cast<std::size_t>(end - logon->error_text) : kErrorTextSize;
  frame.return_text(std::string_view(logon->error_text, n));
}

void O_ERRCLEAR(CallFrame&) {
  LdaBlock* logon = state().current_logon;
  if (!logon) return;
  logon->error_number = 0;
  std::memset(logon->error_text, ' ', kErrorTextSize);
}

void O_ERRWRITE(CallFrame& frame) {
  LdaBlock* logon = state().current_logon;
  if (!logon) return;
  std::int64_t code = frame.integer(1);
  // Clamping keeps the sign and size order of codes outside 32 bits: 3000000000 is stored as
  // 2147483647 instead of wrapping to a negative number.
  logon->error_number = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(code, INT32_MIN, INT32_MAX));
  write_error_text(logon, frame.text(2));
}

}  // namespace entry

}  // namespace kepla::access
