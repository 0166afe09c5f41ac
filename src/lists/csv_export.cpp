/*
 * Writes the result of a query to a CSV file in batches. The query runs twice on the same cursor
 * name: first to describe its columns, then to fetch them into one array per column. The described
 * type letter of a column decides both the width of its fetch entries and how the fetched bytes
 * become text. Failures and stops meet in one result, and a file that is not completely written is
 * removed.
 */
#include "lists/csv_export.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "value/call_frame.h"
#include "value/text.h"
#include "value/value.h"

namespace kepla::lists {

namespace {

// Rows per fetch; a fetch that delivers fewer also marks the end of the rows.
constexpr std::size_t kBatch = 100;
constexpr std::size_t kNameWidth = 30;

struct Column {
  std::string name;
  std::size_t size = 0;
  // N is converted as a number and D as a date; the other letters are written as text, and C
  // stands in when no letter is described.
  char letter = 'C';
};

// The internal number form (a count byte, the exponent byte, base-100
// digits) as exact decimal text; empty for a NULL (blanks).
std::string number_text(std::string_view internal) {
  if (internal.size() < 2 || value::is_blank(internal)) return "";
  const std::size_t count = static_cast<unsigned char>(internal[0]);
  // The count byte separates the number from the blanks that fill the rest of its 22-byte slot.
  const std::string_view bytes = internal.substr(1, std::min(count, internal.size() - 1));
  const unsigned char exponent_byte = static_cast<unsigned char>(bytes[0]);
  if (exponent_byte == 128) return "0";
  const bool negative = exponent_byte < 128;
  // Bytes 194, 2, 24, 46 give exponent 1 and the digits 01 23 45; the point after four digits
  // makes 123.45. Negative numbers store complements: 61, 100, 78, 56, 102 gives the same exponent
  // and digits, hence -123.45.
  const int exponent = negative ? 62 - exponent_byte : exponent_byte - 193;
  std::string digits;  // two decimal digits per base-100 digit
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const int b = static_cast<unsigned char>(bytes[i]);
    // 102 closes a negative number and is no digit; decoding it would give -1.
    if (negative && b == 102) break;
    const int d = negative ? 101 - b : b - 1;
    digits += static_cast<char>('0' + d / 10);
    digits += static_cast<char>('0' + d % 10);
  }
  // The first pair stands for 100^exponent: the point lies after 2(exponent+1) digits.
  const int point = 2 * (exponent + 1);
  std::string whole, fraction;
  // Exponent -2 with the digits 12 gives point -2, so two zeros go in front: 0.0012.
  if (point <= 0) {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // Trailing zero pairs are not stored: exponent 1 with the digits 50 needs two zeros appended
    // to make 5000.
    whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

// The 7-byte internal date as ISO 8601; empty for a NULL.
std::string date_text(std::string_view internal) {
  if (internal.size() < 7 || value::is_blank(internal)) return "";
  auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(internal[i])); };
  // Century and year are each stored plus 100: 120 and 124 give 2024. Month and day are stored as
  // they are, while hour, minute and second are stored plus 1.
  const int year = (byte(0) - 100) * 100 + byte(1) - 100;
  char out[96];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d", year, byte(2), byte(3), byte(4) - 1, byte(5) - 1,
                byte(6) - 1);
  return out;
}

void write_field(std::ofstream& out, std::string_view field) {
  // A field with a comma, quote or line break is quoted and its quotes are doubled: a"b becomes
  // "a""b". Other fields go out unchanged.
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out << field;
    return;
  }
  out << '"';
  for (char c : field) {
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

std::size_t slot_width(const Column& c, std::size_t long_width) {
  switch (c.letter) {
    case 'N': return 22;
    case 'D': return 7;
    case 'R': return 18;
    case 'M': return long_width;
    // At least one character, so that a column described with size 0 still gets an entry to fetch
    // into.
    default: return std::max<std::size_t>(c.size, 1);
  }
}

// The columns of query as described, from a run of its own on kExportCursor.
std::vector<Column> describe(std::string_view query) {
  access::O_CRCURS(kExportCursor, query, 1);
  const auto count = static_cast<std::size_t>(access::O_NUMFLD(kExportCursor).number_or_zero());
  std::vector<Column> columns;
  // An empty vector tells export_csv that the description failed. The error state is not cleared
  // here, because the caller takes its message from there.
  if (count > 0 && access::O_ERRNO().number_or_zero() == 0) {
    value::Value names(value::make_array(count, value::Value(value::blanks(kNameWidth))));
    value::Value sizes(value::make_array(count, value::Value(0)));
    value::Value display(value::make_array(count, value::Value(0)));
    value::Value letters(value::make_array(count, value::Value(" ")));
    access::O_FTCURS(kExportCursor, 0);
    access::O_DESCFL(kExportCursor, sizes, display, letters, names);
    for (std::size_t c = 0; c < count; ++c) {
      const std::string letter((*letters.array())[c].text_or_empty());
      // A negative size is raised to 0 before the cast, which could not represent it as an
      // unsigned number.
      columns.push_back({value::trim((*names.array())[c].text_or_empty()),
                         static_cast<std::size_t>(std::max(0.0, (*sizes.array())[c].number_or_zero())),
                         letter.empty() ? 'C' : letter[0]});
    }
  }
  access::O_CLCURS(kExportCursor);
  return columns;
}

Export failed(std::string message, const std::string& path) {
  std::error_code ignored;
  // The error_code form does not throw when there is no file to remove.
  std::filesystem::remove(path, ignored);
  access::O_ERRCLEAR();
  return {Export::Outcome::failed, 0, std::move(message)};
}

}  // namespace

Export export_csv(std::string_view query, const std::string& path,
                  const std::function<bool(std::int64_t)>& progress) {
  std::vector<Column> columns = describe(query);
  // Checked before the file is opened, so a query that cannot be described leaves an existing file
  // at path untouched.
  if (columns.empty()) {
    const std::string message(access::O_ERRMESS().text_or_empty());
    access::O_ERRCLEAR();
    return {Export::Outcome::failed, 0, message};
  }
  // Binary mode keeps the "\r\n" row ends as written on platforms that translate line ends in text
  // mode.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return failed("cannot write " + path, path);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) out << ',';
    write_field(out, columns[c].name);
  }
  out << "\r\n";

  const auto long_width = static_cast<std::size_t>(access::O_SETLONG().number_or_zero());
  std::vector<value::Value> targets;
  for (std::size_t c = 0; c < columns.size(); ++c) targets.emplace_back(value::make_array(kBatch, value::Value("")));
  access::O_CRCURS(kExportCursor, query, kBatch);
  if (access::O_ERRNO().number_or_zero() != 0) {
    // Copied before the cursor is closed and failed() clears the error state.
    const std::string message(access::O_ERRMESS().text_or_empty());
    access::O_CLCURS(kExportCursor);
    return failed(message, path);
  }
  Export result{Export::Outcome::written, 0, ""};
  std::vector<value::Argument> arguments;
  for (;;) {
    // Every entry gets its whole width again: a fetch stores no more than
    // an entry holds, and a LONG comes without padding.
    arguments.clear();
    arguments.push_back(value::make_argument(std::string(kExportCursor)));
    for (std::size_t c = 0; c < columns.size(); ++c) {
      for (value::Value& entry : *targets[c].array()) entry = value::Value(value::blanks(slot_width(columns[c], long_width)));
      arguments.push_back(value::make_argument(targets[c]));
    }
    // The number of columns is known only at run time, so the fetch takes a built argument list:
    // the cursor name, then one array per column in select order.
    value::CallFrame frame(arguments);
    access::entry::O_FTCURS(frame);
    const double error = access::O_ERRNO().number_or_zero();
    // Only a negative number is a failure. A positive one means the end of the rows and is tested
    // after the rows of this fetch are written.
    if (error < 0) {
      result = {Export::Outcome::failed, result.rows, std::string(access::O_ERRMESS().text_or_empty())};
      break;
    }
    // The rows this fetch delivered: a fetch that finds none leaves the
    // lists as they were.
    const auto total = static_cast<std::int64_t>(access::O_READTOT(kExportCursor).number_or_zero());
    // The total runs over all fetches: for 250 rows it reads 100, 200, 250, so the third fetch
    // delivered 50. Entries beyond that are not data.
    const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(total - result.rows, 0));
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) out << ',';
        const std::string_view fetched = (*targets[c].array())[r].text_or_empty();
        switch (columns[c].letter) {
          case 'N': write_field(out, number_text(fetched)); break;
          case 'D': write_field(out, date_text(fetched)); break;
          // The entries were filled with blanks before the fetch, so trailing blanks cannot be
          // told from padding and are dropped.
          default: write_field(out, value::trim_right(fetched)); break;
        }
      }
      out << "\r\n";
    }
    result.rows += static_cast<std::int64_t>(rows);
    if (!out) {
      result = {Export::Outcome::failed, result.rows, "cannot write " + path};
      break;
    }
    // With exactly 200 rows a third fetch delivers none and ends the loop here.
    if (error > 0 || rows < kBatch) break;  // the end of the rows
    // Asked only between batches; returning false ends the export as stopped.
    if (!progress(result.rows)) {
      result.outcome = Export::Outcome::stopped;
      break;
    }
  }
  access::O_CLCURS(kExportCursor);
  access::O_ERRCLEAR();
  // Closed first, so that remove acts on a file this function no longer holds open.
  out.close();
  if (result.outcome != Export::Outcome::written) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  } else {
    // Reports the final total, including a short last batch; the answer is ignored because nothing
    // is left to stop.
    progress(result.rows);
  }
  return result;
}

screen::Exported told_export(const Export& done, std::int64_t& rows, std::string& message) {
  rows = done.rows;
  message = done.message;
  switch (done.outcome) {
    case Export::Outcome::written: return screen::Exported::written;
    case Export::Outcome::stopped: return screen::Exported::stopped;
    case Export::Outcome::failed: break;
  }
  // Reached for failed, and for a value outside the enumeration, so an unknown outcome is not
  // reported as written.
  return screen::Exported::failed;
}

}  // namespace kepla::lists
