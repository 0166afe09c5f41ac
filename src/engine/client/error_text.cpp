#include "engine/client/error_text.h"

#include <climits>
#include <cstdio>
#include <string_view>
#include <utility>

#include "access/oracle.h"
#include "engine/errors.h"

namespace kepla::engine {

namespace {

struct Message {
  int code;
  std::string_view text;
};

// Codes the client library raises itself (the engine's table has the
// server's). 303 is the library's answer for a select-list position past
// the last item.
constexpr Message kClientMessages[] = {
    {0, "normal, successful completion"},
    {303, "no select-list item at this position"},
    {932, "inconsistent datatypes"},
    {1001, "invalid cursor"},
    {1003, "no statement parsed"},
    {1007, "variable not in select list"},
    {1405, "fetched column value is NULL"},
    {1406, "fetched column value was truncated"},
    {1426, "numeric overflow"},
    {1841, "(full) year must be between -4713 and +9999, and not be 0"},
    {1843, "not a valid month"},
    {1847, "day of month must be between 1 and last day of month"},
    {1850, "hour must be between 0 and 23"},
    {1851, "minutes must be between 0 and 59"},
    {1852, "seconds must be between 0 and 59"},
};

// The error the call at work reported last. The library is called from
// one thread, and each ora_* call takes this before it returns.
std::optional<Error>& reported() {
  static std::optional<Error> error;
  return error;
}

}  // namespace

int report_error(const Error& error) {
  reported() = error;
  return -error.code;
}

std::optional<std::string> take_reported_message(int code) {
  std::optional<Error> error = std::exchange(reported(), std::nullopt);
  if (!error || -error->code != code) return std::nullopt;
  return std::move(error->text);
}

std::string message_for_code(int code) {
  if (code == INT_MIN) return oracle_message(code);  // no number of ours: its negation is no int
  int number = code < 0 ? -code : code;
  if (code == oracle::kEndOfRows) number = kNoDataFound;
  for (const Message& message : kClientMessages) {
    if (message.code == number) {
      char prefix[24];
      std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", number);
      return prefix + std::string(message.text);
    }
  }
  return oracle_message(number);
}

}  // namespace kepla::engine
