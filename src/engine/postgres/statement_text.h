// The PostgreSQL text of a statement KEPLA sends in the Oracle dialect,
// written token by token from the shared tokenizer's tokens: names as
// PostgreSQL folds them (a quoted capital name in lower case), OWNER.NAME
// as schema.name, placeholders :n / :name as $k, ROWID as ctid, the
// dictionary names of a FROM clause (at any depth, under any owner's
// name) as sub-queries over pg_catalog (dictionary.h), the
// column types of CREATE TABLE (CHAR(n) varchar(n), NUMBER numeric,
// DATE timestamp(0), LONG text) and SPACE as TABLESPACE, SYSDATE, NVL,
// USER and MINUS. Everything else goes over as written, and the server
// judges it. A ";" is refused (ORA-00911), as the embedded engine does.
// Refused before the server, as the embedded engine refuses them: names
// over 30 characters (ORA-00972), CREATE TABLE's column list as
// dialect/ddl.h reads it, CREATE VIEW's head, a dictionary name for a new
// table, view or index (ORA-00955), and synonyms, which PostgreSQL does
// not have (ORA-00439).
//
// Queries and row changes are read through the dialect's tree first
// (render.h), and so is CREATE VIEW's query (view_ddl.h); this writer
// serves KEPLA's other DDL, COMMIT and ROLLBACK, the row
// browser's ROWID shapes, and what the tree does not carry (ORA-00439) or
// names it does not know (pg_catalog's own).
//
// It reads statements, it does not parse them: a ROWID in a query over a
// view is recognised only in the forms the row browser sends (the ROWIDs
// of a chunk, and `SELECT * FROM v WHERE ROWID = :1`).
#pragma once

#include <string>
#include <vector>

#include "engine/dialect/tokenizer.h"
#include "engine/driver.h"
#include "engine/statement_kinds.h"

namespace kepla::engine::postgres {

// DDL this driver gives no code of its own (ALTER, COMMENT, ...); the
// other kinds are engine/statement_kinds.h's.
inline constexpr int kKindOtherDdl = 0;

enum class Shape {
  kOther,
  kRowidList,    // SELECT ROWID FROM object [WHERE ROWID >|>= :p [AND ROWID < :q]]
                 // [ORDER BY ROWID [ASC]], or descending:
                 // SELECT ROWID FROM object [WHERE ROWID <|<= :p [AND ROWID > :q]]
                 // ORDER BY ROWID DESC: the row browser's chunks
  kRowidLookup,  // SELECT * FROM object WHERE ROWID = :p
};

struct StatementText {
  int kind = 0;
  bool ddl = false;
  std::string sql;                  // the PostgreSQL text
  std::vector<int> positions;       // positions[k - 1]: the bind position of $k
  // Read through the dialect's tree: each result column's name and Oracle
  // type as Oracle describes them (type 0 where the tree does not know it:
  // the server's describe says).
  std::vector<ColumnInfo> columns;
  // Set by the tree's renderer with its ORA-00439 when the statement must
  // not go to the server as written either (render.h).
  bool final_refusal = false;
  bool uses_rowid = false;
  Shape shape = Shape::kOther;
  std::string object;               // kRowidList / kRowidLookup: the object, as PostgreSQL reads it
  // kRowidList: the first bound's operator (empty: none; ">" or ">=", or
  // "<" or "<=" when descending), whether a second bound (< or, when
  // descending, >) follows, whether it is in ROWID order, and whether
  // that order is descending.
  std::string lower;
  bool upper = false;
  bool ordered = false;
  bool descending = false;
};

// Writes tokens (a statement of the kinds above; GRANT and REVOKE of
// rights are rights.h's) into out. ORA-00900 for a statement of no known
// kind, ORA-00911 for tokens the tokenizer refused.
Error write_statement(const dialect::Tokens& tokens, StatementText& out);

// The table of LOCK TABLE [owner.]name IN mode MODE [NOWAIT], as PostgreSQL
// reads it, into object (the mode is not kept: statements.h holds the
// table the way a query does). ORA-00903, 00905 or 00933 for another shape.
Error read_lock_table(const dialect::Tokens& tokens, std::string& object);

// A name as PostgreSQL reads it: a word (which PostgreSQL folds), or a
// quoted name, in lower case when it is a valid identifier in capitals (as
// Oracle would have stored it), the name inside when it is such an
// identifier between double quotes (the dictionary's form of a name
// PostgreSQL keeps in capitals: dictionary.h), else exactly as quoted.
std::string pg_name(const dialect::Token& token);

// A text as a literal: 'it''s'.
std::string pg_literal(const std::string& text);

// True when tokens use a sequence's number (seq.NEXTVAL, seq.CURRVAL),
// which only the dialect's tree carries (render.h).
bool uses_sequence(const std::vector<dialect::Token>& tokens);

}  // namespace kepla::engine::postgres
