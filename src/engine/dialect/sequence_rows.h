// Where a statement's sequences advance, for every driver. Oracle advances
// each sequence a statement names with NEXTVAL once a row, and every
// reference to it in the row (NEXTVAL or CURRVAL, wherever it stands,
// however often) gives the new value. The drivers' servers compute a row's
// values in one order: a select list (also INSERT ... SELECT's) from left
// to right, the values of INSERT ... VALUES and UPDATE ... SET in the order
// of the table's columns; the binder lets sequences stand only there
// (ORA-02287 elsewhere). So a driver advances the sequences in the value
// computed first, before that value, and renders every reference as the
// sequence's current value: a reference computed only under a condition
// (DECODE, NVL) or twice still reads the row's one number.
#pragma once

#include <vector>

#include "engine/dialect/ast.h"

namespace kepla::engine::dialect {

struct RowStart {
  // The value each row computes first; null when the statement advances no
  // sequence (or is a DELETE).
  const Expr* value = nullptr;
  // The index of the table's column that value goes to (INSERT, UPDATE);
  // -1 for a query's.
  int column = -1;
  // The NEXTVAL references of the statement's rows, in order (a sequence
  // may be named more than once: the driver knows which are the same).
  std::vector<const Expr*> advancing;
};

// The row start of a bound statement.
RowStart row_start(const Statement& statement);

}  // namespace kepla::engine::dialect
