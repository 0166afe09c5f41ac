// The dialect's SQL writer over a small fake dialect whose hooks write
// every node they are asked for in a form of their own: what the writer
// writes itself (operators, CASE, IN, BETWEEN, LIKE, joins, row changes),
// which hook it asks and with what context, and that writing leaves the
// tree as it was.
#include <gtest/gtest.h>

#include <string>

#include "engine/dialect/binder.h"
#include "engine/dialect/lower.h"
#include "engine/dialect/parser.h"
#include "engine/dialect/sql_writer.h"
#include "engine/errors.h"

namespace kepla::engine::dialect {
namespace {

// EMP(EMPNO, ENAME, HIREDATE, DEPTNO) and DEPT(DEPTNO, DNAME), and DUAL.
class FakeCatalog final : public Catalog {
 public:
  // The owner and the access asked for are ignored, and names must match exactly in upper case. A
  // name other than these three gives kTableNotFound, so a new case may need its table added here.
  Error find_object(const std::string&, const std::string& name, Access, ObjectInfo& object,
                    std::vector<ColumnDef>& columns) override {
    const Type number = Type::of(TypeKind::kNumber), text = Type::of(TypeKind::kChar, 10);
    object.name = name;
    if (name == "EMP") {
      columns = {{"EMPNO", number},
                 {"ENAME", text},
                 {"HIREDATE", Type::of(TypeKind::kDate)},
                 {"DEPTNO", number}};
    } else if (name == "DEPT") {
      columns = {{"DEPTNO", number}, {"DNAME", text}};
    } else if (name == "DUAL") {
      object.kind = ObjectKind::kDual;
      columns = {{"DUMMY", Type::of(TypeKind::kChar, 1)}};
    } else {
      return make_error(kTableNotFound);
    }
    return {};
  }
  // Any name is accepted as a sequence.
  Error find_sequence(const std::string&, const std::string& name,
                      SequenceInfo& sequence) override {
    sequence.name = name;
    return {};
  }
};

// Writes each node as a word of its own, so that the output shows which
// hook wrote what; a select block as SELECT, FROM and WHERE, and CONNECT
// BY after them.
class FakeHooks final : public SqlHooks {
 public:
  // The hooks call back into the writer for operands, while the writer holds the hooks, so neither
  // can be complete first. write() sets this after building the writer; it must be set before
  // anything is written, and it does not own the writer.
  SqlWriter* w = nullptr;

  std::string name(const std::string& n) override { return "[" + n + "]"; }
  std::string literal(const std::string& t) override { return "'" + t + "'"; }
  std::string parameter(const Expr& e) override { return "$" + std::to_string(e.parameter); }
  // Needs a bound tree, as the name is looked up through the binding's table and column index.
  // Under PRIOR the correlation gives way to "prior.", so PRIOR EMPNO = DEPTNO shows that the
  // context reached the left operand and not the right: prior.EMPNO = EMP.DEPTNO.
  std::string column(const Expr& e, const WriteContext& c) override {
    const TableRef& ref = *e.binding.ref;
    return (c.in_prior ? "prior." : ref.correlation + ".") +
           ref.columns[static_cast<std::size_t>(e.binding.column)].name;
  }
  std::string rowid(const Expr& e, const WriteContext&) override {
    return "rowid(" + e.binding.ref->correlation + ")";
  }
  std::string pseudo(const Expr& e) override { return "pseudo:" + e.text; }
  std::string sequence(const Expr& e) override { return "seq:" + e.sequence.name + "." + e.text; }
  // Arguments go back through the writer with the same context, so a context flag such as in_prior
  // holds inside calls too. COUNT(*) has no argument here and comes out as COUNT().
  std::string function(const Expr& e, const WriteContext& c) override {
    std::string sql = e.text + "(";
    for (std::size_t i = 0; i < e.args.size(); ++i) sql += (i ? ", " : "") + w->expr(*e.args[i], c);
    return sql + ")";
  }
  // Takes the operand already written and looks at its node only for the type. ENAME + 1 gives
  // num(E.ENAME), while EMPNO stays bare; a placeholder such as :2 in EMPNO + :2 is wrapped as
  // well.
  std::string as_number(const Expr& e, std::string sql) override {
    return e.type.is(TypeKind::kNumber) ? sql : "num(" + sql + ")";
  }
  std::string as_text(const Expr& e, std::string sql) override {
    return e.type.is(TypeKind::kChar) ? sql : "txt(" + sql + ")";
  }
  // Operands go through text() and not expr(), so that the conversion is asked for: HIREDATE ||
  // ENAME becomes cat(txt(E.HIREDATE), E.ENAME).
  std::string concatenation(const Expr& e, const WriteContext& c) override {
    return "cat(" + w->text(*e.args[0], c) + ", " + w->text(*e.args[1], c) + ")";
  }
  std::string division(const Expr& e, const WriteContext& c) override {
    return "div(" + w->number(*e.args[0], c) + ", " + w->number(*e.args[1], c) + ")";
  }
  // False hands the operation back to the writer, which then writes it in its own form, and sql is
  // left untouched. Only the left operand is looked at, so the cases put ROWID on the left.
  bool operation(const Expr& e, const WriteContext& c, std::string& sql) override {
    if (e.args[0]->kind != ExprKind::kRowid) return false;
    sql = "rowid_op(" + w->expr(*e.args[0], c) + " " + e.text + " " + w->expr(*e.args[1], c) + ")";
    return true;
  }
  std::string rowid_operand(const Expr& e, const WriteContext& c) override {
    return "tid(" + w->expr(e, c) + ")";
  }
  // Kept apart from query() so that a sub-query compared with a ROWID can be told from an ordinary
  // one by its "tids:".
  std::string rowid_query(const Query& q, const WriteContext& c) override {
    return "tids:" + query(q, c);
  }
  std::string null_safe_equal(const std::string& subject, const std::string& value) override {
    return subject + " <=> " + value;
  }
  // x is the left operand, already written, and the first of the node's parts is the quantifier.
  // SOME arrives as ANY. No parentheses are added, so the expected text shows none around the
  // comparison either.
  std::string quantified(const Expr& e, const std::string& x, const WriteContext& c) override {
    return x + " " + e.text + " " + e.parts.front() + ":" + query(*e.query, c);
  }
  std::string date_add(const Expr& e, const WriteContext& c) override {
    return "dadd(" + w->expr(*e.args[0], c) + ", " + w->number(*e.args[1], c) + ")";
  }
  std::string date_diff(const Expr& e, const WriteContext& c) override {
    return "ddiff(" + w->expr(*e.args[0], c) + ", " + w->expr(*e.args[1], c) + ")";
  }
  std::string to_date(const Expr& e, const WriteContext& c) override {
    return "date(" + w->expr(*e.args[0], c) + ")";
  }
  std::string query(const Query& q, const WriteContext& c) override {
    const Select& s = *q.blocks.front();
    // The two levels of grouping are the writer's work: it is handed the FROM and GROUP BY text
    // and puts both select lists around it. Only the first key is written, which is all that the
    // nested case has.
    if (s.nested_groups)
      return w->nested_groups(
          s, " FROM " + w->from(s, c) + " GROUP BY " + w->expr(*s.group_by[0], c), c);
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < s.items.size(); ++i)
      sql += (i ? ", " : "") + w->expr(*s.items[i].expr, c);
    sql += " FROM " + w->from(s, c);
    // There may be no condition left at this point: when the (+) conditions have all moved into
    // the join's ON, the text ends after FROM.
    if (s.where) sql += " WHERE " + w->expr(*s.where, c);
    if (s.connect_by) sql += " CONNECT BY " + w->expr(*s.connect_by, c);
    return sql;
  }
  std::string single_row(const Query& q, const WriteContext& c) override {
    return "row " + query(q, c);
  }
  // An inline view is written by the same query() under its correlation, so nested views recurse
  // through here. The correlation always follows, even where it repeats the table's name, as in
  // DEPT DEPT.
  std::string table(const TableRef& ref, const WriteContext& c) override {
    if (ref.subquery) return "(" + query(*ref.subquery, c) + ") " + ref.correlation;
    return ref.object.name + " " + ref.correlation;
  }
  std::string cross_join() override { return " x "; }
  std::string target(const TableRef& ref) override { return "<" + ref.object.name + ">"; }
  // The column's name in front of the value shows that values and columns were paired correctly.
  std::string stored(const std::string& column, const Expr& value, const WriteContext& c) override {
    return column + ":" + w->expr(value, c);
  }
  std::string advance_sequences(std::string sql) override { return "adv(" + sql + ")"; }
};

// When parsing, binding or lowering fails, only error is filled in. The positions come last, so an
// error from that step can stand beside a finished sql.
struct Written {
  Error error;
  std::string sql;
  std::vector<int> positions;
};

// sql parsed, bound, lowered and written by the fake dialect.
Written write(const std::string& sql) {
  Written out;
  const Tokens tokens = tokenize(sql);
  Statement st;
  FakeCatalog catalog;
  // The order is fixed, as binding needs the parsed tree and lowering the bound one, all three
  // working on the same statement. The first error stops the chain and stays in out.error.
  if ((out.error = parse_statement(tokens.tokens, 0, tokens.tokens.size() - 1, st)) ||
      (out.error = bind(st, catalog)) || (out.error = lower(st)))
    return out;
  // From here on the tree is used through a const reference, so the writer cannot be given a way
  // to change it by mistake.
  const Statement& written = st;
  FakeHooks hooks;
  SqlWriter w(hooks, nullptr);
  hooks.w = &w;
  const WriteContext top;
  out.sql = written.kind == StatementKind::kSelect ? hooks.query(*written.query, top)
                                                   : w.change(written, top);
  // Writing again gives the same text: the first writing changed nothing.
  SqlWriter again(hooks, nullptr);
  // The hooks must follow the second writer; otherwise their calls back would still go to the
  // first, and the two writings would not be independent.
  hooks.w = &again;
  const std::string second = written.kind == StatementKind::kSelect
                                 ? hooks.query(*written.query, top)
                                 : again.change(written, top);
  EXPECT_EQ(second, out.sql) << sql;
  // Works on the statement and not on the written text, giving for each distinct placeholder the
  // position its value is taken from.
  out.error = placeholder_positions(written, out.positions);
  return out;
}

// Several cases show a form chosen by the operands. EMPNO + 1 is the writer's own, while HIREDATE
// + 1 goes to date_add, and a text compared with a date goes through to_date. With a sub-query, <>
// ALL becomes NOT IN and never reaches quantified(), but > ALL does. DECODE becomes a CASE built
// on null_safe_equal, so that its NULL can match.
TEST(SqlWriter, ExpressionsAskTheHooksOnlyWhereTheDialectsDiffer) {
  struct Case {
    const char* sql;
    const char* written;
  } cases[] = {
      {"SELECT EMPNO + 1, -EMPNO, ENAME || 'X' FROM EMP E",
       "SELECT (E.EMPNO + 1), (-E.EMPNO), cat(E.ENAME, 'X') FROM EMP E"},
      {"SELECT ENAME + 1, EMPNO / 2, HIREDATE || ENAME FROM EMP E",
       "SELECT (num(E.ENAME) + 1), div(E.EMPNO, 2), cat(txt(E.HIREDATE), E.ENAME) FROM EMP E"},
      {"SELECT ENAME FROM EMP E WHERE NOT (EMPNO = 1 OR EMPNO <> 2) AND ENAME IS NOT NULL",
       "SELECT E.ENAME FROM EMP E WHERE ((NOT ((E.EMPNO = 1) OR (E.EMPNO <> 2))) AND (E.ENAME IS "
       "NOT NULL))"},
      {"SELECT DECODE(DEPTNO, 10, 'A', NULL, 'B', 'C') FROM EMP E",
       "SELECT CASE WHEN E.DEPTNO <=> 10 THEN 'A' WHEN E.DEPTNO <=> NULL THEN 'B' ELSE 'C' END "
       "FROM EMP E"},
      {"SELECT ENAME FROM EMP E WHERE EMPNO NOT IN (1, 2) AND EMPNO BETWEEN 3 AND 4",
       "SELECT E.ENAME FROM EMP E WHERE ((E.EMPNO NOT IN (1, 2)) AND (E.EMPNO BETWEEN 3 AND 4))"},
      {"SELECT ENAME FROM EMP E WHERE ENAME LIKE 'A%' ESCAPE '\\' OR EMPNO NOT LIKE 'B'",
       "SELECT E.ENAME FROM EMP E WHERE ((E.ENAME LIKE 'A%' ESCAPE '\\') OR (txt(E.EMPNO) NOT LIKE "
       "'B'))"},
      {"SELECT ENAME FROM EMP E WHERE ROWID = :R AND ROWID IN (:R, :S)",
       "SELECT E.ENAME FROM EMP E WHERE (rowid_op(rowid(E) = $1) AND (rowid(E) IN (tid($1), "
       "tid($2))))"},
      {"SELECT ENAME FROM EMP E WHERE EMPNO > ALL (SELECT DEPTNO FROM DEPT) OR EMPNO < SOME "
       "(SELECT 1 FROM DUAL)",
       "SELECT E.ENAME FROM EMP E WHERE (E.EMPNO > ALL:SELECT DEPT.DEPTNO FROM DEPT DEPT OR "
       "E.EMPNO < ANY:SELECT 1 FROM "
       "DUAL DUAL)"},
      {"SELECT ENAME FROM EMP E WHERE EMPNO = ANY (1, 2) AND EMPNO <> ALL (SELECT DEPTNO FROM "
       "DEPT)",
       "SELECT E.ENAME FROM EMP E WHERE (((E.EMPNO = 1) OR (E.EMPNO = 2)) AND (E.EMPNO NOT IN "
       "(SELECT DEPT.DEPTNO FROM "
       "DEPT DEPT)))"},
      {"SELECT ENAME FROM EMP E WHERE (EMPNO, ENAME || 'X') NOT IN (SELECT DEPTNO, DNAME FROM "
       "DEPT)",
       "SELECT E.ENAME FROM EMP E WHERE ((E.EMPNO, cat(E.ENAME, 'X')) NOT IN (SELECT DEPT.DEPTNO, "
       "DEPT.DNAME FROM DEPT "
       "DEPT))"},
      {"SELECT ENAME FROM EMP E WHERE ROWID IN (SELECT ROWID FROM EMP)",
       "SELECT E.ENAME FROM EMP E WHERE (rowid(E) IN (tids:SELECT rowid(EMP) FROM EMP EMP))"},
      {"SELECT ENAME FROM EMP WHERE EXISTS (SELECT 1 FROM DEPT WHERE DEPT.DEPTNO = EMP.DEPTNO)",
       "SELECT EMP.ENAME FROM EMP EMP WHERE (EXISTS (SELECT 1 FROM DEPT DEPT WHERE (DEPT.DEPTNO = "
       "EMP.DEPTNO)))"},
      {"SELECT (SELECT MAX(DEPTNO) FROM DEPT), UPPER(ENAME), USER FROM EMP",
       "SELECT (row SELECT MAX(DEPT.DEPTNO) FROM DEPT DEPT), UPPER(EMP.ENAME), pseudo:USER FROM "
       "EMP EMP"},
      {"SELECT HIREDATE + 1, HIREDATE - HIREDATE FROM EMP WHERE HIREDATE > '01-JAN-81'",
       "SELECT dadd(EMP.HIREDATE, 1), ddiff(EMP.HIREDATE, EMP.HIREDATE) FROM EMP EMP WHERE "
       "(EMP.HIREDATE > "
       "date('01-JAN-81'))"},
  };
  for (const Case& c : cases) {
    const Written w = write(c.sql);
    // Ends the whole test at the first case that fails to be written, since there is no text to
    // compare.
    ASSERT_FALSE(w.error) << c.sql << ": ORA-" << w.error.code;
    EXPECT_EQ(w.sql, c.written) << c.sql;
  }
}

// In the nested grouping the inner aggregates become numbered columns in order of appearance:
// AVG(EMPNO) is [kepla:g1] and COUNT(*) is [kepla:g2]. The outer list then works on those, and its
// items are named after their source text, so MAX(AVG(EMPNO)) + 1 is written as MAX([kepla:g1]) +
// 1 under the name [MAX(AVG(EMPNO))+1].
TEST(SqlWriter, JoinsSubQueriesAndPriorGoThroughTheContext) {
  struct Case {
    const char* sql;
    const char* written;
  } cases[] = {
      {"SELECT ENAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO",
       "SELECT E.ENAME FROM EMP E x DEPT D WHERE (E.DEPTNO = D.DEPTNO)"},
      {"SELECT ENAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO(+) AND D.DNAME(+) = 'X'",
       "SELECT E.ENAME FROM EMP E LEFT JOIN DEPT D ON (E.DEPTNO = D.DEPTNO) AND (D.DNAME = 'X')"},
      {"SELECT N FROM (SELECT EMPNO N FROM EMP) V WHERE N > 1",
       "SELECT V.N FROM (SELECT EMP.EMPNO FROM EMP EMP) V WHERE (V.N > 1)"},
      {"SELECT MAX(AVG(EMPNO)) + 1, MIN(COUNT(*)) FROM EMP GROUP BY DEPTNO",
       "SELECT (MAX([kepla:g1]) + 1) AS [MAX(AVG(EMPNO))+1], MIN([kepla:g2]) AS [MIN(COUNT(*))] "
       "FROM (SELECT "
       "AVG(EMP.EMPNO) AS [kepla:g1], COUNT() AS [kepla:g2] FROM EMP EMP GROUP BY EMP.DEPTNO) AS "
       "[kepla:groups]"},
      {"SELECT ENAME FROM EMP CONNECT BY PRIOR EMPNO = DEPTNO",
       "SELECT EMP.ENAME FROM EMP EMP CONNECT BY (prior.EMPNO = EMP.DEPTNO)"},
  };
  for (const Case& c : cases) {
    const Written w = write(c.sql);
    ASSERT_FALSE(w.error) << c.sql << ": ORA-" << w.error.code;
    EXPECT_EQ(w.sql, c.written) << c.sql;
  }
}

// Parameters count distinct placeholders in order of appearance, and positions say which value
// each one takes. With :3 and :01, $1 takes value 3 and $2 value 1. As soon as a name is mixed in,
// as with :N and :2, the positions are simply 1 and 2, and the second :N is $1 again. An INSERT
// without a column list pairs its values with the table's columns in catalogue order.
TEST(SqlWriter, RowChangesAndTheirPlaceholders) {
  struct Case {
    const char* sql;
    const char* written;
    std::vector<int> positions;
  } cases[] = {
      {"INSERT INTO DEPT VALUES (:B, :A)",
       "INSERT INTO <DEPT> VALUES (DEPTNO:$1, DNAME:$2)",
       {1, 2}},
      {"INSERT INTO EMP (ENAME, EMPNO) VALUES (:3, :01)",
       "INSERT INTO <EMP> ([ENAME], [EMPNO]) VALUES (ENAME:$1, EMPNO:$2)",
       {3, 1}},
      {"INSERT INTO DEPT SELECT EMPNO, ENAME FROM EMP",
       "INSERT INTO <DEPT> SELECT EMP.EMPNO, EMP.ENAME FROM EMP EMP",
       {}},
      {"UPDATE EMP SET ENAME = :N, EMPNO = EMPNO + :2 WHERE EMPNO = :N",
       "UPDATE <EMP> AS [EMP] SET [ENAME] = ENAME:$1, [EMPNO] = EMPNO:(EMP.EMPNO + num($2)) WHERE "
       "(EMP.EMPNO = $1)",
       {1, 2}},
      {"UPDATE EMP SET (ENAME, EMPNO) = (SELECT DNAME, DEPTNO FROM DEPT), DEPTNO = 1 WHERE (EMPNO, "
       "ENAME) <> (SELECT 1, 'A' FROM DUAL)",
       "UPDATE <EMP> AS [EMP] SET ([ENAME], [EMPNO]) = (row SELECT DEPT.DNAME, DEPT.DEPTNO FROM "
       "DEPT DEPT), [DEPTNO] = "
       "DEPTNO:1 WHERE ((EMP.EMPNO, EMP.ENAME) <> (row SELECT 1, 'A' FROM DUAL DUAL))",
       {}},
      {"DELETE FROM EMP X WHERE ROWID = :1",
       "DELETE FROM <EMP> AS [X] WHERE rowid_op(rowid(X) = $1)",
       {1}},
  };
  for (const Case& c : cases) {
    const Written w = write(c.sql);
    ASSERT_FALSE(w.error) << c.sql << ": ORA-" << w.error.code;
    EXPECT_EQ(w.sql, c.written) << c.sql;
    EXPECT_EQ(w.positions, c.positions) << c.sql;
  }
  // A number too large for a position must end in an error and not in a wrapped value.
  EXPECT_EQ(write("DELETE FROM EMP WHERE EMPNO = :99999999999").error.code, kBadBindName);
}

}  // namespace
}  // namespace kepla::engine::dialect
