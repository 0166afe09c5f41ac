// Rewrites a bound statement's Oracle forms into plain ones that a driver
// renders directly:
// - DECODE becomes a CASE whose search values match NULL-safely;
// - date arithmetic becomes typed nodes: date + n and date - n (kDateAdd,
//   n days, fractions the time of day) and date - date (kDateDiff, days);
// - a text literal or placeholder compared with a DATE, or given to NVL,
//   GREATEST or LEAST after a DATE, becomes kToDate, which the driver
//   checks as a date in the default format;
// - columns marked (+) in WHERE make their table the right side of a left
//   join: the conditions move into its ON, and the FROM clause's join
//   order puts it after the table it depends on;
// - conditions on ROWNUM leave WHERE for rownum_conditions, each rewritten
//   as a condition on the row's number among the rows that pass the rest,
//   with Oracle's meaning (ROWNUM > 1 passes no row).
// MINUS stays kMinus: every driver renders it as its EXCEPT.
#pragma once

#include "engine/driver.h"
#include "engine/dialect/ast.h"

namespace kepla::engine::dialect {

// Lowers a statement bound by bind(). Oracle's error for a form it cannot
// carry (ORA-01416, ORA-01417, ORA-01468 for outer joins; ORA-00439 for a
// condition on ROWNUM of another form than ROWNUM compared with a value).
Error lower(Statement& statement);

}  // namespace kepla::engine::dialect
