// The rows of a query written to a file as CSV (RFC 4180): UTF-8, a header
// row of the column names, fields separated by "," and rows ended by CR LF,
// a field quoted (its quotes doubled) when it holds a comma, a quote, a CR
// or an LF. Numbers are written exactly as the server holds them, dates as
// ISO 8601 (YYYY-MM-DDTHH:MM:SS), texts without their trailing blanks, a
// NULL as an empty field. The rows are fetched a batch at a time on cursor
// kExportCursor and written as they come: memory holds one batch, whatever
// the row count.
//
// Not here: asking for the file's name or whether to overwrite it, and
// what the operator sees of the progress (the caller's progress callback).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "screen/row_source.h"

namespace kepla::lists {

inline constexpr std::string_view kExportCursor = "EXP_CURS";

struct Export {
  enum class Outcome { written, stopped, failed } outcome = Outcome::failed;
  std::int64_t rows = 0;
  std::string message;  // failed: why (the server's message, or the file's)
};

// Runs query (a SELECT the server accepts) and writes its rows to path,
// which is created or emptied. After every batch, progress(rows written so
// far) is called; when it returns false the export stops. A stopped or
// failed export removes the file. Requires a logon; the error state is
// left clear.
Export export_csv(std::string_view query, const std::string& path,
                  const std::function<bool(std::int64_t)>& progress);

// An export's outcome as a grid's row source reports it (screen/row_source.h):
// rows and message get the export's.
screen::Exported told_export(const Export& done, std::int64_t& rows, std::string& message);

}  // namespace kepla::lists
