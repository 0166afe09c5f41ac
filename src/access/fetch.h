// Fetching rows of a query cursor into the application's variables and
// arrays, and describing its select list.
//
// Values travel as texts: character data as fetched, numbers and dates in
// Oracle's internal forms (the conversions of convert/ turn them into values). The
// receiving texts must come pre-sized: a target receives as many bytes of
// its slot as its own length (at most the slot), and a target that is not a
// text receives nothing. The layer neither trims nor pads.
#pragma once

#include <utility>

#include "value/call_frame.h"
#include "value/value.h"

namespace kepla::access {

namespace entry {

// O_FTCURS(name, target_1, ...): fetches the next batch (rows per fetch of
// the cursor) and stores column k's values into target k + 1: row 1 into a
// variable by reference, rows 1.. into an array (elements past the last row
// delivered become spaces as long as the element after the last row). At
// the end of the rows the positive end code is recorded; -1, -2, -14, -15,
// -103.
void O_FTCURS(value::CallFrame& frame);

// O_FTCURSA(name, list): fetches like O_FTCURS and stores the items of row
// 1 into the elements of the list, item i into element i.
void O_FTCURSA(value::CallFrame& frame);

// O_READTOT(name) / O_READCNT(name): rows fetched since the last execution
// / by the last fetch; no result and -15 when no cursor matches.
void O_READTOT(value::CallFrame& frame);
void O_READCNT(value::CallFrame& frame);

// O_CUINFO(name, selector): 1 the cursor number, 2 the placeholder count,
// 3 the column count, 4 the rows per fetch, 5 the statement kind of the
// parsed statement (4 a query, 3 INSERT, 5 UPDATE, 9 DELETE, others for
// the rest), 6 the rows processed by the statement (the rows an INSERT,
// UPDATE or DELETE changed; for a query, the rows fetched so far); no
// result for other selectors.
void O_CUINFO(value::CallFrame& frame);

// O_NUMFLD(name): the number of select-list items, asked of the server;
// 0 with -2 or -15.
void O_NUMFLD(value::CallFrame& frame);

// O_NAMEFL(name, list): element p receives the name of item p, cut to the
// element's length.
void O_NAMEFL(value::CallFrame& frame);

// O_DESCFL(name, sizes, fetched, letters, names): per item, its maximum
// size (the long width for LONG), its size in the last row fetched, its
// type letter (C, N, M, X, R, D) and its name.
void O_DESCFL(value::CallFrame& frame);

}  // namespace entry

template <typename... Args>
value::Value O_FTCURS(Args&&... args) { return value::invoke(entry::O_FTCURS, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_FTCURSA(Args&&... args) { return value::invoke(entry::O_FTCURSA, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_READTOT(Args&&... args) { return value::invoke(entry::O_READTOT, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_READCNT(Args&&... args) { return value::invoke(entry::O_READCNT, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_CUINFO(Args&&... args) { return value::invoke(entry::O_CUINFO, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_NUMFLD(Args&&... args) { return value::invoke(entry::O_NUMFLD, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_NAMEFL(Args&&... args) { return value::invoke(entry::O_NAMEFL, std::forward<Args>(args)...); }
template <typename... Args>
value::Value O_DESCFL(Args&&... args) { return value::invoke(entry::O_DESCFL, std::forward<Args>(args)...); }

}  // namespace kepla::access
