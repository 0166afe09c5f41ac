// seq.NEXTVAL and seq.CURRVAL of a statement read through the dialect's
// tree, as PostgreSQL's nextval and currval with Oracle's meaning: a
// statement advances each sequence it names with NEXTVAL once a row, and
// every reference to that sequence in the row (NEXTVAL or CURRVAL,
// wherever it stands) gives the new value; a sequence named only with
// CURRVAL gives the session's last value (ORA-08002 from the server's
// error when the session has none).
//
// PostgreSQL computes a row's values in a fixed order: a select list
// (also INSERT ... SELECT's) from left to right, the values of INSERT ...
// VALUES and UPDATE ... SET in the order of the table's columns. The first
// reference to a sequence in that order calls nextval, the others currval,
// so they read the value it gave. The binder lets sequences stand only in
// those places (ORA-02287 elsewhere). A reference inside a branch that
// PostgreSQL may skip (DECODE, NVL) is counted as if it were computed.
#pragma once

#include <map>
#include <string>

#include "engine/dialect/ast.h"

namespace kepla::engine::postgres {

class SequenceSql {
 public:
  // statement: bound, its sequences found by PgCatalog (dialect_catalog.h).
  // It must outlive this object.
  explicit SequenceSql(const dialect::Statement& statement);

  // The PostgreSQL expression of reference e, a kSequence node of the
  // statement.
  std::string sql(const dialect::Expr& e) const;

 private:
  // Each sequence the statement names with NEXTVAL ("schema"."name"): its
  // first reference in PostgreSQL's order, which calls nextval.
  std::map<std::string, const dialect::Expr*> advancing_;
};

}  // namespace kepla::engine::postgres
