/*
 * Checks the fetch side of a cursor against small tables: rows received into arrays, scalars and
 * one list, then item counts, names and descriptions, and the codes recorded for wrong calls. The
 * fixture logs on and fills a five-row table, on which many of the tests open a cursor with
 * O_CRCURS, whose last argument is the batch size. Results come back through the caller's arrays
 * and references, while the outcome is read separately from errno_() and the row counters. The
 * length a receiver has before the fetch is its room, so the blanks(n) given to each one is part
 * of what is tested.
 */
#include "access/fetch.h"

#include <gtest/gtest.h>

#include <string>

#include "access/control.h"
#include "access/cursor.h"
#include "access_fixture.h"

namespace kepla::access {
namespace {

using testing::AccessTest;
using value::Array;
using value::blanks;
using value::make_array;
using value::ref;
using value::Value;

class FetchTest : public AccessTest {
 protected:
  void SetUp() override {
    AccessTest::SetUp();
    logon_scott();
    O_INSTRU("CREATE TABLE FIVE (NAME CHAR(20), N NUMBER)");
    ASSERT_EQ(errno_(), 0) << errmess();
    // Rows are "ROW 1" to "ROW 5" with N from 1 to 5. Tests rely on N for the order and on the
    // number in the name to tell which row arrived.
    for (int i = 1; i <= 5; ++i) {
      O_INSTRU("INSERT INTO FIVE VALUES (\"ROW " + std::to_string(i) + "\", " +
               std::to_string(i) + ")");
      ASSERT_EQ(errno_(), 0) << errmess();
    }
    O_COMMIT();
  }
  // Only for a cursor that exists: for an unknown name O_READTOT gives nil, which has no count to
  // compare.
  double readtot(const char* name) { return O_READTOT(name).number(); }
};

TEST_F(FetchTest, ArraysAreBlankedAfterTheLastRow) {
  O_CRCURS("KEPLA", "SELECT NAME FROM FIVE ORDER BY N", 21);
  Array names = make_array(21, Value(blanks(20)));
  // Filled with x rather than left blank, so that blanks found after the fetch must have been
  // written by it.
  for (int i = 0; i < 21; ++i) (*names)[static_cast<std::size_t>(i)] = Value(std::string(20, 'x'));
  O_FTCURS("KEPLA", names);
  for (std::size_t i = 0; i < 5; ++i) {
    std::string expected = "ROW " + std::to_string(i + 1);
    expected.resize(20, ' ');
    EXPECT_EQ((*names)[i].text(), expected) << i;
  }
  for (std::size_t i = 5; i < 21; ++i) EXPECT_EQ((*names)[i].text(), blanks(20)) << i;
  EXPECT_GT(errno_(), 0);  // the end of the rows
  EXPECT_EQ(errno_(), 4);
  EXPECT_EQ(readtot("KEPLA"), 5);
  EXPECT_EQ(O_READCNT("KEPLA").number(), 5);
  // The column keeps the 21 rows of the batch here, not the 5 that arrived; the row counters above
  // hold the 5.
  EXPECT_EQ(state().first_cursor->first_column->last_read, 21u);

  // Fetching again changes nothing and records the end again.
  (*names)[0] = Value(std::string(20, 'y'));
  // Without this the 4 left by the first fetch would satisfy the check after the second.
  O_ERRCLEAR();
  O_FTCURS("KEPLA", names);
  EXPECT_EQ(errno_(), 4);
  EXPECT_EQ((*names)[0].text(), std::string(20, 'y'));
  EXPECT_EQ(readtot("KEPLA"), 5);
  O_CLCURS("KEPLA");
}

TEST_F(FetchTest, FullBatchesRecordSuccessAndCountRows) {
  O_CRCURS("KEPLA", "SELECT NAME FROM FIVE ORDER BY N", 2);
  Array names = make_array(2, Value(blanks(5)));
  // Expected code, running total, rows in this batch and second element. Five rows in batches of
  // two give 2, 2 and 1: the third fetch brings the total to 5, records 4 although a row arrived,
  // and blanks the element that got none.
  const std::tuple<int, double, double, const char*> batches[] = {
      {0, 2, 2, "ROW 2"}, {0, 4, 2, "ROW 4"}, {4, 5, 1, "     "}};
  for (auto [code, total, last, second] : batches) {
    O_FTCURS("KEPLA", names);
    EXPECT_EQ(errno_(), code);
    EXPECT_EQ(readtot("KEPLA"), total);
    EXPECT_EQ(O_READCNT("KEPLA").number(), last);
    EXPECT_EQ((*names)[1].text(), second);
  }
  O_CLCURS("KEPLA");
}

// Each receiver's own length limits what it gets. The two texts for N start with the same three
// bytes and keep their lengths of 22 and 5, while three blanks for NAME take "ROW" out of "ROW 3".
TEST_F(FetchTest, ScalarTargetsReceiveAsManyBytesAsTheirLength) {
  O_CRCURS("KEPLA", "SELECT N, N, N, NAME FROM FIVE WHERE N = 3", 1);
  Value wide = blanks(22);
  Value narrow = blanks(5);
  Value number = 7;
  Value name = blanks(3);
  O_FTCURS("KEPLA", ref(wide), ref(narrow), ref(number), ref(name));
  EXPECT_EQ(errno_(), 0) << errmess();
  EXPECT_EQ(wide.text().size(), 22u);
  EXPECT_EQ(wide.text().substr(0, 3), std::string("\x02\xC1\x04", 3));
  EXPECT_EQ(narrow.text().size(), 5u);
  EXPECT_EQ(narrow.text().substr(0, 3), std::string("\x02\xC1\x04", 3));
  EXPECT_EQ(number.number(), 7);  // not a text: receives nothing
  EXPECT_EQ(name.text(), "ROW");
  EXPECT_EQ(readtot("KEPLA"), 1);
  O_CLCURS("KEPLA");
}

// A CHAR(n) item holds n characters, of up to four bytes each: a receiver
// gets as many characters as it holds, never part of one.
TEST_F(FetchTest, TextsAreCutByCharactersNeverInsideOne) {
  const std::string name = "Zo\xC3\xAB M\xC3\xBCller \xC3\xA9\xC3\xA9";  // 13 characters, 17 bytes
  const std::string emoji = "\xF0\x9F\x98\x80";
  O_INSTRU("CREATE TABLE PEOPLE (NAME CHAR(17), TAG CHAR(12))");  // lengths in bytes
  O_INSTRU("INSERT INTO PEOPLE VALUES (\"" + name + "\", \"" + emoji + emoji + emoji + "\")");
  ASSERT_EQ(errno_(), 0) << errmess();
  // Rooms are in characters, though the column lengths are in bytes. Room 14 takes the 13
  // characters of the name and one blank, room 12 drops the last two-byte character whole, and
  // room 20 gets only 17 characters. The three four-byte tags fill their 12-byte column exactly.
  struct Case {
    std::size_t name_room;
    std::size_t tag_room;
    std::string name;
    std::string tag;
  } cases[] = {
      {14, 3, name + " ", emoji + emoji + emoji},
      {12, 2, "Zo\xC3\xAB M\xC3\xBCller \xC3\xA9", emoji + emoji},
      {20, 1, name + "    ", emoji},  // blank-padded to the column's 17
  };
  for (const Case& c : cases) {
    // The table has one row and one fetch takes it, so each pair of rooms needs a new cursor.
    O_CRCURS("KEPLA", "SELECT NAME, TAG FROM PEOPLE", 1);
    Value fetched_name = blanks(c.name_room);
    Array tags = make_array(1, Value(blanks(c.tag_room)));
    O_FTCURS("KEPLA", ref(fetched_name), tags);
    EXPECT_EQ(errno_(), 0) << errmess();
    EXPECT_EQ(fetched_name.text(), c.name) << c.name_room;
    EXPECT_EQ((*tags)[0].text(), c.tag) << c.tag_room;
    O_CLCURS("KEPLA");
  }
}

// The row is still consumed and counted; only the caller's variable stays as it was.
TEST_F(FetchTest, ValuePassedWithoutReferenceReceivesNothing) {
  O_CRCURS("KEPLA", "SELECT NAME FROM FIVE", 1);
  Value name = blanks(20);
  O_FTCURS("KEPLA", name);
  EXPECT_EQ(name.text(), blanks(20));
  EXPECT_EQ(readtot("KEPLA"), 1);
  O_CLCURS("KEPLA");
}

TEST_F(FetchTest, FetchAllItemsOfARowIntoOneArray) {
  O_CRCURS("KEPLA", "SELECT DNAME, LOC, DNAME FROM DEPT WHERE DEPTNO = 10", 1);
  // Two elements for three selected items: the third item is dropped without an error. Both texts
  // come padded to their column widths, 14 and 13.
  Array items = make_array({Value(blanks(14)), Value(blanks(13))});
  O_FTCURSA("KEPLA", items);
  EXPECT_EQ(errno_(), 0) << errmess();
  EXPECT_EQ((*items)[0].text(), "ACCOUNTING    ");
  EXPECT_EQ((*items)[1].text(), "NEW YORK     ");
  EXPECT_EQ(readtot("KEPLA"), 1);
  O_CLCURS("KEPLA");
}

// The call is held as a function so that it runs inside the loop, after the error has been
// cleared, and not while the table is built.
struct FetchErrorCase {
  const char* what;
  std::function<void()> call;
  int code;
};

TEST_F(FetchTest, FetchErrors) {
  O_CRCURS("KEPLA_INSERT", "INSERT INTO FIVE VALUES (:1, :2)");
  Value v = blanks(5);
  const FetchErrorCase cases[] = {
      {"not a query", [&] { O_FTCURS("KEPLA_INSERT", ref(v)); }, kNotQuery},
      {"not a query, list", [&] { O_FTCURSA("KEPLA_INSERT", make_array(1)); }, kNotQuery},
      {"unknown", [&] { O_FTCURS("NOPE", ref(v)); }, kCursorNotFound},
      {"name only", [] { O_FTCURS("KEPLA_INSERT"); }, kWrongCount},
      {"number name", [&] { O_FTCURS(3, ref(v)); }, kWrongKind},
      {"numfld by reference", [&] { Value n("KEPLA"); O_NUMFLD(ref(n)); }, kWrongKind},
      {"numfld unknown", [] { O_NUMFLD("NOPE"); }, kCursorNotFound},
      {"namefl count", [] { O_NAMEFL("KEPLA"); }, kWrongCount},
      {"descfl count", [] { O_DESCFL("KEPLA", make_array(1)); }, kWrongCount},
      {"readtot unknown", [] { O_READTOT("NOPE"); }, kCursorNotFound},
      {"cuinfo unknown", [] { O_CUINFO("NOPE", 1); }, kCursorNotFound},
  };
  for (const FetchErrorCase& c : cases) {
    // Clearing first means a call that records nothing cannot pass on the code of the case before
    // it.
    O_ERRCLEAR();
    c.call();
    EXPECT_EQ(errno_(), c.code) << c.what;
  }
  // This is the message of the last case in the table, so a case added at the end must also be a
  // cursor not found.
  EXPECT_EQ(errmess(), "Cursor not Found....");
  EXPECT_TRUE(O_READTOT("NOPE").is_nil());
  // Unlike O_READTOT, a failed O_NUMFLD returns the number 0, so only the recorded error marks the
  // failure.
  EXPECT_EQ(O_NUMFLD("NOPE").number(), 0);
  EXPECT_TRUE(O_CUINFO("KEPLA", 9).is_nil());
  O_CLCURS("KEPLA");
}

TEST_F(FetchTest, NumfldAsksTheServerForTheItemCount) {
  O_INSTRU("CREATE TABLE SEVEN (A CHAR(1), B CHAR(2), C NUMBER, D DATE, E CHAR(5), F NUMBER, "
           "G CHAR(7))");
  ASSERT_EQ(errno_(), 0) << errmess();
  // A star counts as the table's columns, so SEVEN gives 7 and DEPT 3. The count is there before
  // any fetch.
  const std::pair<const char*, double> cases[] = {
      {"SELECT * FROM SEVEN", 7}, {"SELECT A FROM SEVEN", 1}, {"SELECT * FROM DEPT", 3}};
  for (auto [statement, count] : cases) {
    O_CRCURS("KEPLA", statement, 1);
    EXPECT_EQ(O_NUMFLD("KEPLA").number(), count) << statement;
    EXPECT_EQ(errno_(), 0);
    EXPECT_EQ(errmess(), "SUCCESS");
    O_CLCURS("KEPLA");
  }
}

TEST_F(FetchTest, NameflGivesTheItemNamesCutToTheElements) {
  O_CRCURS("KEPLA", "SELECT DEPTNO, DNAME, LOC FROM DEPT", 1);
  // Room 10 pads DEPTNO, room 3 cuts DNAME to "DNA", and the fourth element has no item and must
  // stay untouched.
  Array names = make_array({Value(blanks(10)), Value(blanks(3)), Value(blanks(10)),
                            Value("past the end")});
  O_NAMEFL("KEPLA", names);
  EXPECT_EQ((*names)[0].text(), "DEPTNO    ");  // the library blank-pads names
  EXPECT_EQ((*names)[1].text(), "DNA");
  EXPECT_EQ((*names)[2].text(), "LOC       ");
  EXPECT_EQ((*names)[3].text(), "past the end");
  O_CLCURS("KEPLA");
}

TEST_F(FetchTest, DescflDescribesEveryItem) {
  O_INSTRU("CREATE TABLE NOTES (ID NUMBER, TITLE CHAR(12), BODY LONG, TAKEN DATE)");
  ASSERT_EQ(errno_(), 0) << errmess();
  O_INSTRU("INSERT INTO NOTES VALUES (1, \"first\", \"a body of 23 characters\", NULL)");
  ASSERT_EQ(errno_(), 0) << errmess();
  O_CRCURS("KEPLA", "SELECT ID, TITLE, BODY, TAKEN, ROWID FROM NOTES", 1);
  Value id = blanks(22), title = blanks(12), body = blanks(100), when = blanks(7), rowid = blanks(18);
  // This fetch comes before the describe because the fetched length of 23 expected for BODY below
  // belongs to the row just read.
  O_FTCURS("KEPLA", ref(id), ref(title), ref(body), ref(when), ref(rowid));
  EXPECT_EQ(errno_(), 0) << errmess();
  EXPECT_EQ(body.text(), "a body of 23 characters");  // a LONG gets its fetched length
  EXPECT_EQ(rowid.text().size(), 18u);
  // One element more than the five items, to show what happens past the end.
  Array sizes = make_array(6, Value(0));
  Array fetched = make_array(6, Value(0));
  Array letters = make_array(6, Value(" "));
  Array names = make_array(6, Value(blanks(6)));
  O_DESCFL("KEPLA", sizes, fetched, letters, names);
  EXPECT_EQ(errno_(), 0) << errmess();
  // Size, type letter and name cut or padded to six characters. The 1024 for the LONG follows the
  // long-column setting: after O_SETLONG(2000) the same open cursor describes it as 2000.
  const std::tuple<double, const char*, const char*> expected[] = {
      {22, "N", "ID    "}, {12, "C", "TITLE "}, {1024, "M", "BODY  "},
      {7, "D", "TAKEN "},  {18, "R", "ROWID "}};
  for (std::size_t i = 0; i < 5; ++i) {
    auto [size, letter, name] = expected[i];
    EXPECT_EQ((*sizes)[i].number(), size) << i;
    EXPECT_EQ((*letters)[i].text(), letter) << i;
    EXPECT_EQ((*names)[i].text(), name) << i;
  }
  EXPECT_EQ((*fetched)[2].number(), 23);
  EXPECT_EQ((*letters)[5].text(), "R");  // past the end: the type left from before
  O_SETLONG(2000);
  O_DESCFL("KEPLA", sizes, fetched, letters, names);
  EXPECT_EQ((*sizes)[2].number(), 2000);
  O_CLCURS("KEPLA");
}

TEST_F(FetchTest, LongColumnBufferKeepsTheWidthItWasMadeWith) {
  O_INSTRU("CREATE TABLE NOTES (BODY LONG)");
  O_INSTRU("INSERT INTO NOTES VALUES (\"short\")");
  // The setting must come before O_CRCURS, which makes the column's buffer with the width then in
  // force. "short" has 5 characters and fits in the 10, so the fetch records no error.
  O_SETLONG(10);
  O_CRCURS("KEPLA", "SELECT BODY FROM NOTES", 1);
  EXPECT_EQ(state().first_cursor->first_column->data_length, 10u);
  O_SETLONG(5000);  // later describes use it; this buffer keeps 10
  Value body = blanks(100);
  O_FTCURS("KEPLA", ref(body));
  EXPECT_EQ(errno_(), 0) << errmess();
  EXPECT_EQ(body.text(), "short");
  O_CLCURS("KEPLA");
}

}  // namespace
}  // namespace kepla::access
