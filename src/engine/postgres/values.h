// PostgreSQL's values as the driver interface carries them: the
// description of a result column in Oracle's types, a delivered text as a
// cell, and a bound cell as the text PostgreSQL reads.
//
// Integer, numeric and float types are NUMBER; character types CHAR n
// (text LONG); date and timestamps DATE; tid ROWID. Every other type
// (boolean, uuid, jsonb, bytea, arrays, ...) is CHAR of its text form, so
// any column can be described and fetched.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine::postgres {

inline constexpr Oid kTidOid = 27;

// The Oracle description of column i of a described result.
ColumnInfo describe_column(const PGresult* res, int i);

// The cell for value text of a column described as column (the type Oid
// type): integers and numerics of up to 18 digits as integers, other
// numerics as exact decimals, floats as doubles, dates and timestamps as
// dates, tids as ROWID texts; a value that cannot be read so stays text.
// Reuses out's text storage.
void read_cell(const ColumnInfo& column, Oid type, std::string_view text, Cell& out);

// A tid text "(block,row)" as a row address (file 0); false when it is not one.
bool read_tid(std::string_view text, RowAddress& address);

// The text PostgreSQL reads for cell bound to a parameter of type type
// (a ROWID text for a tid: its "(block,row)", or a tid of no row for a
// ROWID whose file is not 0, which is no table row's); null for NULL and
// for the empty text, which Oracle takes as NULL. ORA-01410 for a tid that
// is no ROWID.
Error bind_text(const Cell& cell, Oid type, std::string& text, bool& null);

}  // namespace kepla::engine::postgres
