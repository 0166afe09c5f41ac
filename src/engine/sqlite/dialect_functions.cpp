#include "engine/sqlite/dialect_functions.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/sqlite/date_text.h"

namespace kepla::engine::sqlite {

namespace {

constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

void date_char(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                              static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
  const auto date = read_date_text(text);
  if (!date) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  char out[16];
  const int length = std::snprintf(out, sizeof out, "%02d-%s-%02d", date->day, kMonths[(date->month - 1) % 12],
                                   ((date->year % 100) + 100) % 100);
  sqlite3_result_text(context, out, length, SQLITE_TRANSIENT);
}

void number_char(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  const double v = sqlite3_value_double(argv[0]);
  char out[64];
  int length = 0;
  if (std::trunc(v) == v && std::fabs(v) < 1e15) length = std::snprintf(out, sizeof out, "%.0f", v);
  else length = std::snprintf(out, sizeof out, "%.15g", v);
  sqlite3_result_text(context, out, length, SQLITE_TRANSIENT);
}

void connect_loop(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_int64(argv[0]) != 0) {
    sqlite3_result_error(context, kConnectLoop, -1);
    return;
  }
  sqlite3_result_int(context, 0);
}

}  // namespace

int register_dialect_functions(sqlite3* db) {
  struct Function {
    const char* name;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
  };
  const Function functions[] = {
      {"kepla_date_char", date_char}, {"kepla_number_char", number_char}, {"kepla_connect_loop", connect_loop}};
  for (const Function& f : functions)
    if (const int rc = sqlite3_create_function(db, f.name, 1, kFlags, nullptr, f.call, nullptr, nullptr)) return rc;
  return SQLITE_OK;
}

}  // namespace kepla::engine::sqlite
