// The PostgreSQL driver's pure parts, without a server: the statement
// writer (names, placeholders, ROWID, the dictionary, CREATE TABLE's types,
// Oracle's refusals), the SQLSTATE table and logon messages, and the
// reading and binding of values.
#include <gtest/gtest.h>

#include "engine/postgres/pseudo_sql.h"
#include "engine/postgres/server_error.h"
#include "engine/postgres/statement_text.h"
#include "engine/postgres/values.h"

namespace kepla::engine::postgres {
namespace {

// Tokenizes sql and passes it to the statement writer, with no server involved. Without an error
// pointer a refusal fails the calling test; with one, the refusal is handed back for the caller to
// compare. The StatementText is returned in both cases, so after a refusal only the error should
// be relied on.
StatementText written(const std::string& sql, Error* error = nullptr) {
  StatementText out;
  Error e = write_statement(dialect::tokenize(sql), out);
  if (error) *error = e;
  else EXPECT_FALSE(e) << sql << ": " << e.text;
  return out;
}

// The whole output text is compared, spacing included. Tokens come out joined by single spaces, so
// COUNT(Rowid) becomes COUNT ( ctid ) and doubled or trailing blanks vanish. Unquoted names keep
// their letters, since PostgreSQL folds them itself.
TEST(StatementText, WritesKeplasStatementsForPostgres) {
  // Each pair is the statement as given and the exact text expected for the server. A repeated
  // placeholder keeps its number: :1,:2,:1 gives $1 , $2 , $1. The literal '00000002.0003.0000'
  // becomes '(2,3)', block then row. In CREATE TABLE, CHAR(5) has only its type word replaced,
  // while a bare CHAR becomes varchar(1) as one piece and so has no inner spaces.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT  COUNT(Rowid) FROM Kepla_Catalog ", "SELECT COUNT ( ctid ) FROM Kepla_Catalog"},
      {"SELECT * FROM SCOTT.EMP WHERE ROWID = :1", "SELECT * FROM SCOTT . EMP WHERE ctid = $1"},
      {"SELECT \"EMP\".\"Odd\" FROM \"EMP\"", "SELECT \"emp\" . \"Odd\" FROM \"emp\""},
      {"INSERT INTO T VALUES(:1,:2,:1)", "INSERT INTO T VALUES ( $1 , $2 , $1 )"},
      {"SELECT 'it''s' FROM T WHERE ROWID = '00000002.0003.0000'",
       "SELECT 'it''s' FROM T WHERE ctid = '(2,3)'"},
      {"SELECT NVL(A, 0), SYSDATE, USER FROM T MINUS SELECT B, SYSDATE, USER FROM U",
       "SELECT coalesce ( A , 0 ) , LOCALTIMESTAMP(0) , upper(current_user) FROM T EXCEPT SELECT B , "
       "LOCALTIMESTAMP(0) , upper(current_user) FROM U"},
      {"CREATE TABLE P(A CHAR(5) NOT NULL, B CHAR, C NUMBER(8,2), D NUMBER, E DATE, F LONG) SPACE USERS",
       "CREATE TABLE P ( A varchar ( 5 ) NOT NULL , B varchar(1) , C numeric ( 8 , 2 ) , D numeric , E "
       "timestamp(0) , F text ) TABLESPACE USERS"},
      {"CREATE TABLE Q AS SELECT DATE_COL FROM R", "CREATE TABLE Q AS SELECT DATE_COL FROM R"},
      {"CREATE UNIQUE INDEX I ON T (A DESC) SPACE USERS", "CREATE UNIQUE INDEX I ON T ( A DESC ) TABLESPACE USERS"},
      // A quoted name is the object's own: folded only when Oracle would
      // have stored it in capitals, else exactly as quoted.
      {"DROP TABLE \"SCOTT\".\"zz2 cascade\"", "DROP TABLE \"scott\" . \"zz2 cascade\""},
      {"DROP TABLE \"SCOTT\".\"aa, victim\"", "DROP TABLE \"scott\" . \"aa, victim\""},
      {"DROP VIEW \"MY TABLE\"", "DROP VIEW \"MY TABLE\""},
      {"SELECT * FROM \"MixedTab\"", "SELECT * FROM \"MixedTab\""},
      // The dictionary's form of a name PostgreSQL keeps in capitals.
      {"SELECT * FROM \"\"\"EMP\"\"\"", "SELECT * FROM \"EMP\""},
      {"SELECT * FROM \"\"\"E P\"\"\"", "SELECT * FROM \"\"\"E P\"\"\""},
      {"SELECT * FROM \"EMP$#\", \"ünï表\", \"o'q\"\"x\"", "SELECT * FROM \"emp$#\" , \"ünï表\" , \"o'q\"\"x\""},
      // DDL this driver does not read goes over as written.
      {"ALTER TABLE T ADD (U CHAR(3))", "ALTER TABLE T ADD ( U CHAR ( 3 ) )"},
      {"COMMENT ON TABLE T IS 'USER'", "COMMENT ON TABLE T IS 'USER'"},
  };
  for (const auto& [sql, pg] : cases) EXPECT_EQ(written(sql).sql, pg) << sql;
}

// A dictionary name is replaced by a sub-query in parentheses, and an owner written before it is
// dropped with it, whichever owner it is.
TEST(StatementText, DictionaryNamesBecomeSubQueriesUnderAnyOwner) {
  for (const char* sql : {"SELECT Username FROM SYSUSERLIST", "SELECT Username FROM SCOTT.SYSUSERLIST",
                          "SELECT u.Username FROM SYSTEM.SYSUSERLIST u"}) {
    const std::string pg = written(sql).sql;
    EXPECT_NE(pg.find("FROM (SELECT r.oid::int8 AS userid"), std::string::npos) << pg;
    // This matters for the second statement: a leftover owner before the parenthesis would not be
    // valid SQL.
    EXPECT_EQ(pg.find("SCOTT"), std::string::npos) << pg;
  }
  // The sub-query takes the dictionary name as its alias when the statement gives none, so columns
  // qualified by that name still resolve. An alias the statement does give, such as u, is kept
  // instead.
  EXPECT_NE(written("SELECT Username FROM SYSUSERLIST").sql.rfind(") SYSUSERLIST"), std::string::npos);
  EXPECT_NE(written("SELECT u.Username FROM SYSUSERLIST u").sql.rfind(") u"), std::string::npos);
  // Only a table of a FROM clause, at any depth, is the dictionary; a
  // column named like one stays a column.
  EXPECT_EQ(written("SELECT T.VIEWS FROM T").sql, "SELECT T . VIEWS FROM T");
  // VIEWS and SPACES are both dictionary names, yet here they stand in the select list and in a
  // condition, so they must come through untouched.
  EXPECT_EQ(written("SELECT VIEWS FROM T WHERE SPACES = 1").sql, "SELECT VIEWS FROM T WHERE SPACES = 1");
  // A later table of the FROM list, after a comma, is replaced too, owner and all.
  EXPECT_NE(written("SELECT * FROM T, SCOTT.VIEWS V").sql.find(", (SELECT"), std::string::npos);
  EXPECT_NE(written("SELECT * FROM T WHERE A IN (SELECT Sname FROM SPACES)").sql.find("FROM (SELECT"),
            std::string::npos);
}

// Placeholders are numbered $1, $2 and so on in the order they first appear, and positions records
// which bind supplies each one. A driver that ignored positions would send values to the wrong
// parameters.
TEST(StatementText, PlaceholdersFollowTheOneNumberingRule) {
  struct Case {
    const char* sql;
    std::vector<int> positions;  // the bind number of $1, $2, ...
  };
  // In the first case :3 comes first, so $1 takes bind 3 and $2 takes bind 1. In the second, :01
  // and :1 are one number and share $1. In the third a name is present and the binds count by
  // first appearance: :X is bind 1, :1 is bind 2, and the second :X reuses the first.
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :3 AND B = :1", {3, 1}},
      {"SELECT * FROM T WHERE A = :01 AND B = :1", {1}},
      {"SELECT * FROM T WHERE A = :X AND B = :1 AND C = :X", {1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.sql).positions, c.positions) << c.sql;
  Error e;
  // Eleven digits do not fit a 32-bit int; the number must be refused, not wrapped round to some
  // other bind.
  written("SELECT * FROM T WHERE A = :99999999999", &e);
  EXPECT_EQ(e.code, 1745);
}

// The row browser's chunks in either order: the bounds' directions must
// agree with the order's, or the statement is an ordinary query.
TEST(StatementText, RowidChunksAscendingAndDescending) {
  struct Case {
    const char* sql;
    Shape shape;
    // The comparison operator of the first bound, where the chunk starts in reading order. For a
    // descending chunk that is < or <=, so it is not the smaller ROWID. It is empty when there is
    // no bound.
    const char* lower;
    // upper tells whether a second bound ends the chunk; descending is the direction of the ORDER
    // BY.
    bool upper, descending;
  };
  // Ascending chunks start with > or >= and end with <; descending ones are the mirror image. The
  // kOther rows break this: a start bound facing against the order, or two bounds facing the same
  // way.
  const Case cases[] = {
      {"SELECT ROWID FROM T ORDER BY ROWID", Shape::kRowidList, "", false, false},
      {"SELECT ROWID FROM T WHERE ROWID >= :1 AND ROWID < :2 ORDER BY ROWID", Shape::kRowidList, ">=", true, false},
      {"SELECT ROWID FROM T ORDER BY ROWID DESC", Shape::kRowidList, "", false, true},
      {"SELECT ROWID FROM T WHERE ROWID < :1 ORDER BY ROWID DESC", Shape::kRowidList, "<", false, true},
      {"SELECT ROWID FROM T WHERE ROWID <= :1 AND ROWID > :2 ORDER BY ROWID DESC", Shape::kRowidList, "<=", true, true},
      {"SELECT ROWID FROM T WHERE ROWID < :1 ORDER BY ROWID", Shape::kOther, "<", false, false},
      {"SELECT ROWID FROM T WHERE ROWID > :1 ORDER BY ROWID DESC", Shape::kOther, ">", false, true},
      {"SELECT ROWID FROM T WHERE ROWID <= :1 AND ROWID < :2 ORDER BY ROWID DESC", Shape::kOther, "<=", true, true},
      {"SELECT ROWID FROM T WHERE ROWID >= :1 AND ROWID > :2 ORDER BY ROWID", Shape::kOther, ">=", true, false},
  };
  for (const Case& c : cases) {
    const StatementText t = written(c.sql);
    EXPECT_EQ(t.shape, c.shape) << c.sql;
    // For an ordinary query only the shape is checked; the remaining columns of those rows are not
    // compared.
    if (c.shape == Shape::kOther) continue;
    EXPECT_EQ(t.lower, c.lower) << c.sql;
    EXPECT_EQ(t.upper, c.upper) << c.sql;
    EXPECT_EQ(t.descending, c.descending) << c.sql;
  }
}

// The shape depends on the exact select list: ROWID alone makes a list, * with ROWID = :1 a
// look-up, and one more column beside ROWID an ordinary query. The object keeps its owner as
// written.
TEST(StatementText, KindsShapesAndOraclesRefusals) {
  EXPECT_EQ(written("SELECT ROWID FROM SCOTT.SALES_STAFF").shape, Shape::kRowidList);
  EXPECT_EQ(written("SELECT ROWID FROM SCOTT.SALES_STAFF").object, "SCOTT.SALES_STAFF");
  EXPECT_EQ(written("SELECT * FROM V WHERE ROWID = :1").shape, Shape::kRowidLookup);
  EXPECT_EQ(written("SELECT ROWID, A FROM V").shape, Shape::kOther);
  EXPECT_EQ(written("DROP VIEW V").kind, kKindDropView);
  EXPECT_TRUE(written("CREATE UNIQUE INDEX I ON T(A)").ddl);
  EXPECT_EQ(written("COMMIT").kind, kKindCommit);
  // The long table name has 31 characters, one over Oracle's classic limit of 30. Dictionary names
  // can be read but not changed, so INSERT and DELETE on them give 1031 with or without an owner.
  // An empty statement is refused like an unknown verb, with 900.
  const std::pair<const char*, int> refused[] = {
      {"SELECT * FROM EMP;", 911},
      {"CREATE TABLE EMPTY(&t_fldef)", 911},
      {"CREATE TABLE ABCDEFGHIJABCDEFGHIJABCDEFGHIJX(A NUMBER)", 972},
      {"GRANT SELECT TO scott", 990},
      {"CREATE VIEW NOTHING AS ", 928},
      {"INSERT INTO SYSUSERLIST VALUES (1)", 1031},
      {"DELETE FROM SCOTT.TABLE_AUDIT", 1031},
      {"EXPLAIN SELECT 1", 900},
      {"", 900},
  };
  for (const auto& [sql, code] : refused) {
    Error e;
    written(sql, &e);
    EXPECT_EQ(e.code, code) << sql;
  }
}

// The SQLSTATE alone does not settle the code; the message decides between errors that share one.
// 23505 gives 1 for a duplicate row, 1452 for a unique index that cannot be built, and 1920 when
// the constraint is the one on role names. A new rule for a state must leave its other rows here
// unchanged.
TEST(ServerError, OneTableFromSqlstateToOracle) {
  const std::tuple<const char*, const char*, int> cases[] = {
      {"42P01", "relation \"x\" does not exist", 942},
      {"42501", "permission denied for table emp", 1031},
      {"23505", "duplicate key value violates unique constraint", 1},
      {"23505", "could not create unique index \"emp_job\"", 1452},
      {"42704", "tablespace \"nowhere\" does not exist", 959},
      {"42704", "index \"i\" does not exist", 1418},
      {"42704", "type \"varray\" does not exist", 902},
      {"42704", "role \"x\" does not exist", 1918},
      // Two sessions making one role: Oracle's conflict of user names.
      {"23505", "duplicate key value violates unique constraint \"pg_authid_rolname_index\"", 1920},
      {"42710", "role \"x\" already exists", 1920},
      {"3F000", "no schema has been selected to create in", 1031},
      {"22003", "numeric field overflow", 1438},
      {"22001", "value too long for type character varying(5)", 1401},
      {"57014", "canceling statement due to user request", 1013},
      {"08006", "connection failure", 3113},
      {"57P01", "terminating connection due to administrator command", 3113},
      {"22P02", "invalid input syntax for type numeric: \"abc\"", 1722},
      {"22P02", "invalid input syntax for type integer: \"kepla: CONNECT BY loop (0,1)\"", 1436},
      {"2201F", "cannot take square root of a negative number", 1428},
      {"2201F", "zero raised to a negative power is undefined", 1476},
      {"22023", "invalid value for parameter \"n\": 0", 1428},
      {"22023", "character number must be positive", 1428},
      {"54000", "requested character too large for encoding: 1114112", 1428},
      {"54000", "null character not permitted", 439},
      {"55000", "cannot update view \"emp_terms\"", 1732},
      {"0A000", "cannot insert into column \"grp\" of view \"emp_terms\"", 1732},
      {"2BP01", "cannot drop table base because other objects depend on it", 439},
  };
  for (const auto& [state, message, code] : cases) {
    const Error e = error_for_state(state, message);
    EXPECT_EQ(e.code, code) << state << " " << message;
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(e.text.rfind("ORA-", 0), 0u);
  }
  // A state without an Oracle counterpart keeps the server's words.
  const Error other = error_for_state("XX001", "ERROR:  could not read block 0 in file \"base/1/2\"");
  // The fallback is 600, with the server's message carried in the text so that the cause is not
  // lost.
  EXPECT_EQ(other.code, 600);
  EXPECT_NE(other.text.find("could not read block 0"), std::string::npos) << other.text;
}

// A failed logon is told apart by the wording of its message alone. Many messages share the
// opening "connection to server at", so the words after "failed:" must decide: refused gives
// 12541, timeout 12170, and a failed certificate check 29024.
TEST(ServerError, LogonMessages) {
  const std::pair<const char*, int> cases[] = {
      {"FATAL:  password authentication failed for user \"scott\"", 1017},
      {"fe_sendauth: no password supplied", 1017},
      {"FATAL:  role \"reader\" is not permitted to log in", 1045},
      {"FATAL:  permission denied for database \"kepla\"", 1045},
      {"FATAL:  database \"nope\" does not exist", 12514},
      {"invalid URI query parameter: \"x\"", 12154},
      {"connection to server at \"127.0.0.1\", port 1 failed: Connection refused", 12541},
      {"connection to server at \"h\" (10.0.0.1), port 5432 failed: server does not support SSL, but SSL was "
       "required",
       28860},
      {"connection to server at \"h\" (10.0.0.1), port 5432 failed: could not read root certificate file "
       "\"/no/ca.pem\": No such file or directory",
       28759},
      {"connection to server at \"h\" (10.0.0.1), port 5432 failed: SSL error: certificate verify failed", 29024},
      {"connection to server at \"h\" (10.0.0.1), port 5432 failed: timeout expired", 12170},
      {"could not translate host name \"nosuch\" to address: Name or service not known", 12545},
  };
  for (const auto& [message, code] : cases) EXPECT_EQ(logon_error(message).code, code) << message;
}

TEST(Values, TidsAndBoundTexts) {
  RowAddress a;
  // The largest values of a 32-bit block number and a 16-bit row number, which must be read
  // without overflow or sign change.
  ASSERT_TRUE(read_tid("(4294967295,65535)", a));
  EXPECT_EQ(a, (RowAddress{4294967295u, 65535, 0}));
  // Too few parts, letters, missing parentheses and an unclosed one are all refused.
  for (const char* bad : {"", "(1)", "(a,b)", "1,2", "(1,2"}) EXPECT_FALSE(read_tid(bad, a)) << bad;
  std::string text;
  bool null = false;
  // The ROWID's parts are hexadecimal, block first: 0000000A is 10 and 0003 is 3.
  ASSERT_FALSE(bind_text(Cell{std::string("0000000A.0003.0000")}, kTidOid, text, null));
  EXPECT_EQ(text, "(10,3)");
  // A last part other than zero marks a view's row. It is bound with row number 0, which no table
  // row has, so the condition finds nothing instead of hitting row 3 of block 10.
  ASSERT_FALSE(bind_text(Cell{std::string("0000000A.0003.0002")}, kTidOid, text, null));
  EXPECT_EQ(text, "(10,0)");  // a view row's ROWID: no table row
  EXPECT_EQ(bind_text(Cell{std::string("junk")}, kTidOid, text, null).code, 1410);
  ASSERT_FALSE(bind_text(Cell{std::string()}, 25, text, null));
  EXPECT_TRUE(null);  // the empty text is NULL, as in Oracle
  // Single-digit parts are padded to two digits: 1, 2, 3 become 01:02:03.
  ASSERT_FALSE(bind_text(Cell{DateTime{1980, 12, 17, 1, 2, 3}}, 1114, text, null));
  EXPECT_EQ(text, "1980-12-17 01:02:03");
  // A Decimal is sent as its own text, so the trailing zero survives.
  ASSERT_FALSE(bind_text(Cell{Decimal{"-12.50"}}, 1700, text, null));
  EXPECT_EQ(text, "-12.50");
  // A ROWID literal of a condition, as bind_text binds one.
  const std::pair<const char*, const char*> literals[] = {
      {"0000000A.0003.0000", "'(10,3)'::tid"}, {" 0000000a.0003.0000 ", "'(10,3)'::tid"},
      {"0000000A.0003.0002", "'(10,0)'::tid"}};
  for (const auto& [rowid, sql] : literals) {
    // True means success here, the reverse of bind_text, whose Error is true on failure.
    // Surrounding blanks and lower-case hex digits are accepted.
    ASSERT_TRUE(tid_literal(rowid, text)) << rowid;
    EXPECT_EQ(text, sql) << rowid;
  }
  // The server's own form of a row address is not a ROWID and is refused.
  EXPECT_FALSE(tid_literal("(10,3)", text));
}

// The column's type picks number or date, and the server type and text then pick the cell's form.
// A value with no exact number or date form is kept as text, not dropped.
TEST(Values, NumbersAndDatesAreRead) {
  ColumnInfo number;
  number.type = 2;
  ColumnInfo date;
  date.type = 12;
  Cell c;
  // A fraction of zeros does not stop the value from being read as a whole number.
  read_cell(number, 1700, "1200.00", c);
  EXPECT_EQ(c, Cell{std::int64_t{1200}});
  // Too large for 64 bits and too long for a double, so the digits are kept exactly as text in a
  // Decimal.
  read_cell(number, 1700, "12345678901234567890.5", c);
  EXPECT_EQ(c, Cell{Decimal{"12345678901234567890.5"}});
  // The lowest 64-bit value: its digits without the sign would overflow, so it cannot be read as a
  // positive number and then negated.
  read_cell(number, 20, "-9223372036854775808", c);
  EXPECT_EQ(c, Cell{std::int64_t{INT64_MIN}});
  read_cell(number, 701, "2.5", c);
  EXPECT_EQ(c, Cell{2.5});
  read_cell(number, 1700, "NaN", c);
  EXPECT_EQ(c, Cell{std::string("NaN")});
  // The half second is cut off, not rounded up, and the zone offset is dropped without shifting
  // the hour: 07:08:09 stays.
  read_cell(date, 1184, "2020-05-06 07:08:09.5+02", c);
  EXPECT_EQ(c, (Cell{DateTime{2020, 5, 6, 7, 8, 9}}));
  // A date without a time reads as midnight.
  read_cell(date, 1082, "2021-02-03", c);
  EXPECT_EQ(c, (Cell{DateTime{2021, 2, 3, 0, 0, 0}}));
  read_cell(date, 1114, "infinity", c);
  EXPECT_EQ(c, Cell{std::string("infinity")});
}

}  // namespace
}  // namespace kepla::engine::postgres
