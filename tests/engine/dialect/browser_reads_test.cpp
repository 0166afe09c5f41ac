// The row browser's ROWID reads as both drivers recognise them: the forms,
// their object, bounds and order, and the near misses that are none.
#include <gtest/gtest.h>

#include <string>

#include "engine/dialect/browser_reads.h"

namespace kepla::engine::dialect {
namespace {

// The reading of sql in one line: form, [owner.]name, bounds, order.
std::string read(const std::string& sql) {
  // Only the tokens are consulted, so names come out as typed: scott.emp stays in lower case, and
  // "My View" just loses its quotes.
  const Tokens tokens = tokenize(sql);
  const BrowserRead r = browser_read(tokens.tokens);
  switch (r.form) {
    case BrowserRead::Form::kNone:
      return "none";
    case BrowserRead::Form::kRow:
      return "row " + (r.owner ? r.owner->text + "." : "") + r.name->text;
    // The lower bound prints with its own operator, but the upper one is only known to be there,
    // so its sign follows from the direction. WHERE ROWID <= :1 AND ROWID > :2 ORDER BY ROWID DESC
    // has lower "<=" and an upper bound, which gives "rowids V <= > ordered desc".
    case BrowserRead::Form::kRowids:
      return "rowids " + (r.owner ? r.owner->text + "." : "") + r.name->text +
             (r.lower.empty() ? "" : " " + r.lower) + (r.upper ? (r.descending ? " >" : " <") : "") +
             (r.ordered ? " ordered" : "") + (r.descending ? " desc" : "");
  }
  // Reached only if the form is none of the three enumerators; the switch has no default.
  return "?";
}

// Bounds must agree with the order. Ascending or unordered reads start at > or >= and may end at
// <; descending ones start at < or <= and may end at >. So ROWID < :1 reads as a bound with DESC
// and as "none" without it. An alias, a second column, a closing semicolon or a literal in place
// of the placeholder also gives "none".
TEST(BrowserReads, FormsAndNearMisses) {
  struct Case {
    const char* sql;
    const char* reading;
  } cases[] = {
      {"SELECT ROWID FROM EMP ORDER BY ROWID", "rowids EMP ordered"},
      {"select rowid from scott.emp order by rowid asc", "rowids scott.emp ordered"},
      {"SELECT ROWID FROM \"My View\" WHERE ROWID > :1 ORDER BY ROWID", "rowids My View > ordered"},
      {"SELECT ROWID FROM V WHERE ROWID >= :1 AND ROWID < :2 ORDER BY ROWID",
       "rowids V >= < ordered"},
      {"SELECT ROWID FROM V WHERE ROWID >= :A AND ROWID < :A", "rowids V >= <"},
      {"SELECT ROWID FROM V", "rowids V"},
      {"SELECT * FROM SCOTT.V WHERE ROWID = :1", "row SCOTT.V"},
      {"SELECT * FROM V WHERE ROWID = :1 ORDER BY ROWID", "none"},
      {"SELECT * FROM V WHERE ROWID > :1", "none"},
      {"SELECT * FROM V WHERE ROWID = 'AAA'", "none"},
      {"SELECT ROWID FROM V WHERE ROWID < :1 ORDER BY ROWID", "none"},
      {"SELECT ROWID FROM V ORDER BY ROWID DESC", "rowids V ordered desc"},
      {"SELECT ROWID FROM V WHERE ROWID <= :1 AND ROWID > :2 ORDER BY ROWID DESC", "rowids V <= > ordered desc"},
      {"SELECT ROWID FROM V WHERE ROWID < :1 ORDER BY ROWID DESC", "rowids V < ordered desc"},
      {"SELECT ROWID FROM V WHERE ROWID > :1 ORDER BY ROWID DESC", "none"},
      {"SELECT ROWID FROM V WHERE ROWID <= :1 AND ROWID < :2 ORDER BY ROWID DESC", "none"},
      {"SELECT ROWID FROM V WHERE ROWID >= :1 AND ROWID > :2 ORDER BY ROWID", "none"},
      {"SELECT ROWID FROM V ORDER BY ROWID;", "none"},
      {"SELECT ROWID FROM V X ORDER BY ROWID", "none"},
      {"SELECT ROWID, ENAME FROM V", "none"},
      {"SELECT ROWID FROM 'V'", "none"},
      {"DELETE FROM V WHERE ROWID = :1", "none"},
      {"SELECT", "none"},
      {"", "none"},
  };
  // The SQL is added to the message because many cases share the reading "none".
  for (const Case& c : cases) EXPECT_EQ(read(c.sql), c.reading) << c.sql;
}

}  // namespace
}  // namespace kepla::engine::dialect
