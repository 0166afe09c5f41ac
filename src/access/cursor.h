// Named cursors: open and parse a statement under a name chosen by the
// application, bind arrays to its placeholders, execute it, and close it.
//
// A cursor is found by name prefix: the first open cursor whose name begins
// with the given text ("KEPLA" finds "KEPLA_INSERT" when that one comes
// first). Cursors do not belong to a logon: each opens on the current
// logon, and statuses go to whatever logon is current. Literals written
// between double quotes reach the server between single quotes, names
// between kNameQuote characters between double quotes (access/quoted_name.h),
// but through open_exact_cursor, which sends its text as given. Fetching is
// in access/fetch.h. With no logon, no cursor can be opened and nothing is
// recorded.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "value/call_frame.h"
#include "value/value.h"

namespace kepla::access {

namespace entry {

// O_CRCURS(name, statement[, rows per fetch]): opens, parses, describes the
// select list (one output buffer of rows-per-fetch slots per item), makes
// one bind area per ":" of the statement, and executes at once when there
// is none. Records Oracle's status, or -2, -11 (a cursor of that name is
// open), -103. A failed execution keeps the cursor, numbered -99.
void O_CRCURS(value::CallFrame& frame);

// O_CUBNDN(name, array_1, ..., array_m, letters): binds the arrays to the
// placeholders in order, each with slots as wide as its first element; the
// letters ("C", "R", "D", other) give the types. -1, -2, -13, -15, -103.
void O_CUBNDN(value::CallFrame& frame);

// O_CUEXEC(name, array_1, ..., array_m): copies the arrays into the bound
// slots and executes for the bound row count. -3 when an array does not fit
// its buffer; -1, -2, -13, -15. A failed execution numbers the cursor -99.
void O_CUEXEC(value::CallFrame& frame);

// O_CLCURS(name): closes the cursor and gives back all its memory. -15; -12
// for a cursor whose execution failed (it is closed all the same, and the
// status of the close follows) or whose Oracle cursor is gone (it stays).
void O_CLCURS(value::CallFrame& frame);

// O_CUBNDV(name, values, letters): binds each value of the list to one
// placeholder, one row.
void O_CUBNDV(value::CallFrame& frame);

// O_CUEXEV(name, values): copies the values into their bound buffers and
// executes once.
void O_CUEXEV(value::CallFrame& frame);

// O_ROWID(name): the 18-character address of the last row fetched
// ("0000000E.000A.0007"); no result on -1, -2, -15.
void O_ROWID(value::CallFrame& frame);

}  // namespace entry

// O_CRCURS for a statement that must reach the server exactly as written
// (one the operator typed): no double quote is changed, and the bind areas
// are one per number of placeholders (the numbers the server binds the
// statement's placeholders by, in the order O_CUBNDV and O_CUEXEV take the
// values) instead of one per ":" of the text; with none, it executes at
// once. Records what O_CRCURS records.
void open_exact_cursor(std::string_view name, std::string_view statement,
                       std::int64_t rows_per_fetch, std::span<const int> placeholders);

template <typename... Args>
value::Value O_CRCURS(Args&&... args) { return value::invoke(entry::O_CRCURS, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_CUBNDN(Args&&... args) { return value::invoke(entry::O_CUBNDN, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_CUEXEC(Args&&... args) { return value::invoke(entry::O_CUEXEC, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_CLCURS(Args&&... args) { return value::invoke(entry::O_CLCURS, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_CUBNDV(Args&&... args) { return value::invoke(entry::O_CUBNDV, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_CUEXEV(Args&&... args) { return value::invoke(entry::O_CUEXEV, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_ROWID(Args&&... args) { return value::invoke(entry::O_ROWID, std::forward<Args>(args)...); }

}  // namespace kepla::access
