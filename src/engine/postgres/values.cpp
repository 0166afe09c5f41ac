/*
 * Converts between libpq's text values and the engine's cells. A result column is first described
 * from its type and modifier; the code this puts in ColumnInfo::type then picks the branch that
 * reads the column's texts, with the Oid separating floats, integers and numerics. A text its
 * branch cannot parse is kept as text instead of failing the fetch. In the other direction a bound
 * cell becomes parameter text, and tids go through the ROWID text form both ways.
 */
#include "engine/postgres/values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "engine/errors.h"
#include "engine/rowid.h"
#include "engine/text_values.h"

namespace kepla::engine::postgres {

namespace {

enum : Oid {
  kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
  kOid = 26, kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
  kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700, kUuid = 2950,
};

// The CHAR size of a value whose text has no length of its own.
constexpr std::int32_t kTextFormSize = 255;
// PostgreSQL adds this header length to the modifiers of varchar, char and numeric, and gives -1
// when none was declared, so a smaller modifier means no length or precision to read.
constexpr int kVarHeader = 4;

// Folds only names without a capital: emp_no becomes EMP_NO, as Oracle shows an unquoted name,
// while a quoted "EmpNo" keeps its spelling. A null name gives an empty one.
std::string oracle_column_name(const char* name) {
  std::string out = name ? name : "";
  bool lower = true;
  for (char c : out)
    if (std::isupper(static_cast<unsigned char>(c))) lower = false;
  if (lower)
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool whole_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ColumnInfo describe_column(const PGresult* res, int i) {
  ColumnInfo c;
  c.name = oracle_column_name(PQfname(res, i));
  const Oid type = PQftype(res, i);
  const int mod = PQfmod(res, i);
  switch (type) {
    case kInt2: case kInt4: case kInt8: case kOid: case kFloat4: case kFloat8:
      c.type = 2;
      c.size = 22;
      break;
    case kNumeric:
      c.type = 2;
      c.size = 22;
      if (mod >= kVarHeader) {
        // NUMERIC(10,2) arrives as 655366: less the header it is 655362, whose upper half is 10
        // and whose low 11 bits are 2. For a scale of -3 those bits are 2045; flipping the sign
        // bit gives 1021, and subtracting 1024 gives -3.
        c.precision = ((mod - kVarHeader) >> 16) & 0xffff;
        // The scale is an 11-bit signed number (PostgreSQL 15 allows negative ones).
        c.scale = (((mod - kVarHeader) & 0x7ff) ^ 1024) - 1024;
      }
      break;
    case kBpchar: case kVarchar:
      c.type = 1;
      c.size = mod >= kVarHeader ? mod - kVarHeader : kTextFormSize;
      break;
    case kChar:
      c.type = 1;
      c.size = 1;
      break;
    case kName:
      c.type = 1;
      c.size = 63;
      break;
    case kText:
      c.type = 8;
      c.size = 0;
      break;
    case kDate: case kTimestamp: case kTimestamptz:
      c.type = 12;
      c.size = 7;
      break;
    case kTidOid:
      c.type = 11;
      c.size = 18;
      // The name is already upper-cased here, so ctid compares as CTID; a tid column under an
      // alias keeps the alias.
      if (c.name == "CTID") c.name = "ROWID";
      break;
    case kBool:
      c.type = 1;
      c.size = 5;
      break;
    case kUuid:
      c.type = 1;
      c.size = 36;
      break;
    default:
      c.type = 1;
      c.size = kTextFormSize;
      break;
  }
  return c;
}

bool read_tid(std::string_view text, RowAddress& address) {
  if (text.size() < 5 || text.front() != '(' || text.back() != ')') return false;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  std::uint32_t block = 0;
  std::uint16_t row = 0;
  auto b = std::from_chars(text.data() + 1, text.data() + comma, block);
  auto r = std::from_chars(text.data() + comma + 1, text.data() + text.size() - 1, row);
  // Each number must end exactly at its delimiter, so "(1x,2)" is refused. The address is written
  // only after this test, so a refused text leaves it unchanged.
  if (b.ptr != text.data() + comma || r.ptr != text.data() + text.size() - 1) return false;
  address = RowAddress{block, row, 0};
  return true;
}

void read_cell(const ColumnInfo& column, Oid type, std::string_view text, Cell& out) {
  auto set_text = [&] {
    if (auto* s = std::get_if<std::string>(&out)) s->assign(text);
    else out.emplace<std::string>(text);
  };
  switch (column.type) {
    case 2: {
      if (type == kFloat4 || type == kFloat8) {
        double v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) out = v;
        else set_text();
        return;
      }
      if (type == kInt2 || type == kInt4 || type == kInt8 || type == kOid) {
        std::int64_t v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) out = v;
        else set_text();
        return;
      }
      // Numerics whose fraction is all zeros, of up to 18 digits.
      std::string_view whole = text;
      const std::size_t point = text.find('.');
      if (point != std::string_view::npos &&
          text.find_first_not_of('0', point + 1) == std::string_view::npos)
        whole = text.substr(0, point);
      const std::string_view digits = whole.substr(whole.starts_with('-') ? 1 : 0);
      // "12.00" was cut to 12 and "-7.000" to -7, while "12.50" keeps its point and fails the
      // digit test. Eighteen digits always fit a signed 64-bit integer; a longer numeric becomes a
      // Decimal below and keeps every digit.
      if (whole_digits(digits) && digits.size() <= 18) {
        std::int64_t v = 0;
        std::from_chars(whole.data(), whole.data() + whole.size(), v);
        out = v;
        return;
      }
      if (type == kNumeric && text != "NaN") {
        if (auto* d = std::get_if<Decimal>(&out)) d->text.assign(text);
        else out.emplace<Decimal>(Decimal{std::string(text)});
        return;
      }
      set_text();
      return;
    }
    case 12: {
      // YYYY-MM-DD[ HH:MM:SS[.ffffff][+zz]]; years before 1 and "infinity" stay text.
      DateTime d;
      int used = 0;
      // The date must fill exactly ten characters: a five-digit year such as 12024-03-05 breaks
      // the match and stays text. The copy into a string gives sscanf the terminator a string_view
      // lacks.
      if (text.size() >= 10 && std::sscanf(std::string(text.substr(0, 19)).c_str(), "%4d-%2d-%2d%n", &d.year,
                                           &d.month, &d.day, &used) == 3 && used == 10 &&
          !text.ends_with(" BC")) {
        // "2024-03-05 14:07:09.5+02" gives 14:07:09; the fraction and the zone offset are dropped
        // without shifting the hour.
        if (text.size() >= 19)
          std::sscanf(std::string(text.substr(11, 8)).c_str(), "%2d:%2d:%2d", &d.hour, &d.minute, &d.second);
        out = d;
      } else {
        set_text();
      }
      return;
    }
    case 11: {
      RowAddress a;
      if (read_tid(text, a)) {
        const std::string rowid = format_rowid(a);
        if (auto* s = std::get_if<std::string>(&out)) s->assign(rowid);
        else out.emplace<std::string>(rowid);
      } else {
        set_text();
      }
      return;
    }
    default:
      set_text();
      return;
  }
}

Error bind_text(const Cell& cell, Oid type, std::string& text, bool& null) {
  null = false;
  if (std::holds_alternative<std::monostate>(cell)) {
    null = true;
  } else if (auto* i = std::get_if<std::int64_t>(&cell)) {
    text = std::to_string(*i);
  } else if (auto* d = std::get_if<double>(&cell)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    text = buf;
  } else if (auto* exact = std::get_if<Decimal>(&cell)) {
    text = exact->text;
  } else if (auto* dt = std::get_if<DateTime>(&cell)) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt->year, dt->month, dt->day, dt->hour,
                  dt->minute, dt->second);
    text = buf;
  } else {
    text = std::get<std::string>(cell);
    if (text.empty()) null = true;
  }
  // "0000000E.000A.0000" becomes "(14,10)", and with file 0007 it becomes "(14,0)". A number or
  // date bound to a tid also arrives here as text and is refused, having no ROWID form.
  if (!null && type == kTidOid) {
    auto address = parse_rowid(text);
    if (!address) return make_error(kInvalidRowid);
    // A table row's ROWID has file 0; another (a view row's) names no row
    // of a table, and row 0 is none.
    if (address->file != 0) address->row = 0;
    text = "(" + std::to_string(address->block) + "," + std::to_string(address->row) + ")";
  }
  return {};
}

}  // namespace kepla::engine::postgres
