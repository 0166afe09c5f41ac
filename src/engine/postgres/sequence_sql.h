// seq.NEXTVAL and seq.CURRVAL of a statement read through the dialect's
// tree, as PostgreSQL's nextval and currval with Oracle's meaning
// (dialect/sequence_rows.h): every reference is currval, and the value the
// row computes first calls nextval of each advanced sequence before its
// own value: CASE WHEN num_nulls(nextval(s), ...) > 0 THEN <a NULL> ELSE
// <value> END. The NULL has the type of the column the value goes to, so
// that a literal or placeholder there is read as that column's type. A
// sequence named only with CURRVAL gives the session's last value
// (ORA-08002 from the server's error when the session has none).
#pragma once

#include <string>
#include <vector>

#include "engine/dialect/ast.h"

namespace kepla::engine::postgres {

class SequenceSql {
 public:
  // statement: bound, its sequences and objects found by PgCatalog
  // (dialect_catalog.h). It must outlive this object.
  explicit SequenceSql(const dialect::Statement& statement);

  // The value PostgreSQL computes first in each row when the statement
  // advances a sequence; null when it advances none.
  const dialect::Expr* row_start() const { return row_start_; }

  // sql, the rendering of row_start(), preceded by the advance of every
  // sequence the statement names with NEXTVAL.
  std::string advance_then(const std::string& sql) const;

  // The PostgreSQL expression of reference e, a kSequence node of the
  // statement.
  std::string sql(const dialect::Expr& e) const;

 private:
  std::vector<std::string> advanced_;  // each sequence named with NEXTVAL, "schema"."name"
  const dialect::Expr* row_start_ = nullptr;
  std::string row_start_null_;  // a NULL of the type of row_start()'s column
};

}  // namespace kepla::engine::postgres
