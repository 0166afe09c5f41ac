// The ora_* calls end to end against the embedded engine, each test in a
// database file of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "access/oracle.h"
#include "engine/client/date_form.h"
#include "engine/client/number_form.h"
#include "engine/client/printed_rowid.h"
#include "engine/rowid.h"

namespace kepla::oracle {
namespace {

using Area = std::array<std::uint8_t, kCursorAreaSize>;

// One VARNUM takes this many bytes. In the array calls it is also the step from one row to the
// next, so row 3 of a column starts at byte 66.
constexpr int kSlot = 22;

using engine::test_support::printed_rowid;

// The buffer has 71 bytes for a text of at most 70: the last byte stays zero, and strnlen stops at
// 70 because a full-length text has no zero byte of its own. With '#' in the rest, bytes the call
// left unwritten before the end show up in a comparison.
std::string message(int code) {
  char buffer[71] = {};
  std::memset(buffer, '#', 70);
  ora_error_text(code, buffer);
  return std::string(buffer, strnlen(buffer, 70));
}

// A 22-byte VARNUM slot, blank after the form.
std::vector<std::uint8_t> varnum_slot(engine::Cell value) {
  // The blanks matter to the round-trip test, which compares whole slots: a fetched number is
  // expected to be blank after its form as well.
  std::vector<std::uint8_t> slot(kSlot, ' ');
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    engine::encode_varnum(*whole, slot.data());
  } else {
    // A cell that holds neither a whole number nor a double makes std::get throw, so pass just
    // these two kinds.
    engine::encode_varnum(std::get<double>(value), slot.data());
  }
  return slot;
}

// Takes exactly size bytes and stops at neither a blank nor a zero byte, so a comparison also
// covers the padding of a slot.
std::string text(const std::uint8_t* at, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(at), size);
}

// Gives each test a fresh directory with its own database and a SYSTEM logon in logon_. The
// helpers open their cursors on that logon, so a test that logs it off must log on again in the
// same area before it uses them.
class OracleCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's in place, which is why the path is a changeable
    // string and dir_ is set from it afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kepla-client-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The environment is set before the logon, and the last argument 1 overwrites what the test
    // before left there, so the logon does not get the path of a directory already removed.
    setenv("KEPLA_DATABASE", (dir_ / "test.db").c_str(), 1);
    setenv("KEPLA_DEMO", "0", 1);
    setenv("KEPLA_SYSTEM_PASSWORD", "MANAGER", 1);
    // Name and password are passed with their lengths, 6 and 7. They are in lower case here
    // although the password was set as MANAGER, and the logon must still succeed.
    ora_log_on_with_host_area(logon_.data(), host_.data(), "system", 6, "manager", 7, 0);
    ASSERT_EQ(area_return_code(logon_.data()), 0) << message(area_return_code(logon_.data()));
  }

  void TearDown() override {
    // Logs off first, so the database file is not removed under an open logon.
    ora_log_off(logon_.data());
    std::filesystem::remove_all(dir_);
  }

  // Opens cursor on the test's logon and parses sql; returns the code.
  int open_and_parse(Area& cursor, const std::string& sql) {
    ora_open_cursor(cursor.data(), logon_.data(), -1, -1, 1, -1, -1);
    // Returns before the parse, whose own code would otherwise replace that of the failed open.
    // The caller closes the cursor in either case.
    if (area_return_code(cursor.data()) != 0) return area_return_code(cursor.data());
    ora_parse(cursor.data(), sql.data(), static_cast<int>(sql.size()));
    return area_return_code(cursor.data());
  }

  // Runs a statement without binds or rows; returns the code of the step
  // that failed, or 0.
  int run(const std::string& sql) {
    Area cursor{};
    int code = open_and_parse(cursor, sql);
    if (code == 0) {
      ora_execute(cursor.data());
      code = area_return_code(cursor.data());
    }
    // The code was saved before this call because the close writes its own result into the same
    // area. It is also reached after a failed parse, so no cursor is left open.
    ora_close_cursor(cursor.data());
    return code;
  }

  // ASSERT_EQ needs a function that returns void and leaves just this helper: the test that called
  // it goes on after a failure.
  void must_run(const std::string& sql) { ASSERT_EQ(run(sql), 0) << sql << ": " << message(run(sql)); }

  // The single NUMBER value of a one-row query, as text.
  std::string single_number(const std::string& sql) {
    Area cursor{};
    EXPECT_EQ(open_and_parse(cursor, sql), 0) << sql;
    std::uint8_t out[kSlot];
    // The number is fetched as characters, left-aligned and filled up with blanks, so the caller
    // can compare it with a plain string.
    ora_define(cursor.data(), 1, out, sizeof out, kTypeCharacter, 2, nullptr, nullptr, nullptr);
    ora_execute(cursor.data());
    ora_fetch(cursor.data());
    EXPECT_EQ(area_return_code(cursor.data()), 0) << sql;
    ora_close_cursor(cursor.data());
    std::string value = text(out, sizeof out);
    // Cuts the trailing blanks: "13" and 20 blanks have their last other character at 1, which
    // leaves 2 characters. For a slot of blanks alone the search gives npos, npos + 1 wraps to 0
    // and the result is empty.
    return value.substr(0, value.find_last_not_of(' ') + 1);
  }

  // Holds the test's database file and is removed with all its contents in TearDown.
  std::filesystem::path dir_;
  // Starts as zeros, is filled by the logon in SetUp and carries the return code of the last call
  // made on it.
  std::array<std::uint8_t, kLogonAreaSize> logon_{};
  std::array<std::uint8_t, kHostAreaSize> host_{};
};

// The refused area is not logged on, so the commit gives -1012. That code replaces the -1017 of
// the logon, which has to be read before the next call.
TEST_F(OracleCalls, WrongPasswordGivesOraclesCodeAndMessage) {
  std::array<std::uint8_t, kLogonAreaSize> other{};
  ora_log_on(other.data(), "SYSTEM", 6, "WRONG", 5, 0);
  EXPECT_EQ(area_return_code(other.data()), -1017);
  EXPECT_EQ(message(-1017), "ORA-01017: invalid username/password; logon denied");
  ora_commit(other.data());
  EXPECT_EQ(area_return_code(other.data()), -1012);
}

TEST_F(OracleCalls, AreasNeverOpenedOrClosedGiveErrorsNotCrashes) {
  Area zeros{};
  Area garbage;
  garbage.fill(0xA5);
  // Zeros stand for an area never opened, 0xA5 for memory never initialised. Every call has to
  // recognise both and answer with -1001 in the area itself.
  for (Area* cursor : {&zeros, &garbage}) {
    // 18 is the number of characters in the statement, without the closing zero.
    ora_parse(cursor->data(), "SELECT 1 FROM DUAL", 18);
    EXPECT_EQ(area_return_code(cursor->data()), -1001);
    ora_execute(cursor->data());
    EXPECT_EQ(area_return_code(cursor->data()), -1001);
    ora_fetch_n(cursor->data(), 10);
    EXPECT_EQ(area_return_code(cursor->data()), -1001);
    ora_describe(cursor->data(), 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr);
    EXPECT_EQ(area_return_code(cursor->data()), -1001);
    ora_close_cursor(cursor->data());
    EXPECT_EQ(area_return_code(cursor->data()), -1001);
  }
  std::array<std::uint8_t, kLogonAreaSize> not_logged_on{};
  not_logged_on.fill(0x5A);
  Area cursor{};
  // The error of a failed open is written to the cursor's area, not to the logon's, so that is
  // where it must be read.
  ora_open_cursor(cursor.data(), not_logged_on.data(), -1, -1, 1, -1, -1);
  EXPECT_EQ(area_return_code(cursor.data()), -1012);
  ora_rollback(not_logged_on.data());
  EXPECT_EQ(area_return_code(not_logged_on.data()), -1012);
  EXPECT_EQ(message(-1012), "ORA-01012: not logged on");
  EXPECT_EQ(message(-1001), "ORA-01001: invalid cursor");
}

TEST_F(OracleCalls, ClosedCursorIsNoLongerUsable) {
  Area cursor{};
  ASSERT_EQ(open_and_parse(cursor, "SELECT USERNAME FROM SYSUSERLIST"), 0);
  // The byte at offset 16 tells an open area from a closed one: it is neither zero nor blank while
  // the cursor is open, and zero after the close.
  EXPECT_NE(cursor[16], 0);
  EXPECT_NE(cursor[16], ' ');
  ora_close_cursor(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  std::uint32_t number;
  std::memcpy(&number, cursor.data() + 16, 4);
  EXPECT_EQ(cursor[16], 0);
  // After the close the area behaves like one never opened, although the statement had been
  // parsed.
  ora_execute(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), -1001);
}

TEST_F(OracleCalls, CursorsOfALogonEndWithIt) {
  // A second logon beside the fixture's, so that ending it leaves logon_ working for TearDown.
  std::array<std::uint8_t, kLogonAreaSize> second{};
  ora_log_on(second.data(), "SYSTEM", 6, "MANAGER", 7, 0);
  ASSERT_EQ(area_return_code(second.data()), 0);
  Area cursor{};
  ora_open_cursor(cursor.data(), second.data(), -1, -1, 1, -1, -1);
  ASSERT_EQ(area_return_code(cursor.data()), 0);
  // The cursor is deliberately not closed first: the log-off must end it, and the parse below
  // finds it invalid. A second log-off of the same area is then an error, -1012.
  ora_log_off(second.data());
  EXPECT_EQ(area_return_code(second.data()), 0);
  ora_parse(cursor.data(), "SELECT 1 FROM DUAL", 18);
  EXPECT_EQ(area_return_code(cursor.data()), -1001);
  ora_log_off(second.data());
  EXPECT_EQ(area_return_code(second.data()), -1012);
}

TEST_F(OracleCalls, CopyOfAnOpenAreaIsNotTheCursor) {
  Area cursor{};
  ASSERT_EQ(open_and_parse(cursor, "SELECT USERNAME FROM SYSUSERLIST"), 0);
  Area copy = cursor;
  // The copy holds the same bytes at another address and is refused, so an area must stay where it
  // was opened. Moving it, for instance through a growing vector, would lose the cursor.
  ora_execute(copy.data());
  EXPECT_EQ(area_return_code(copy.data()), -1001);
  ora_execute(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  // Opening again on the same area starts a new cursor there.
  ora_open_cursor(cursor.data(), logon_.data(), -1, -1, 1, -1, -1);
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  // The earlier cursor was already executed, so a fetch from it would have had a result set. -1002
  // shows that nothing of its state passed to the new one.
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), -1002);
  ora_close_cursor(cursor.data());
}

TEST_F(OracleCalls, CallsOutOfOrderGiveOracleCodes) {
  must_run("CREATE TABLE ORDERLY (N NUMBER)");
  Area cursor{};
  ora_open_cursor(cursor.data(), logon_.data(), -1, -1, 1, -1, -1);
  // Execute and define both need a parsed statement: on a cursor that is merely open they give
  // -1003.
  ora_execute(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), -1003);
  std::uint8_t slot[kSlot];
  ora_define(cursor.data(), 1, slot, kSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  EXPECT_EQ(area_return_code(cursor.data()), -1003);
  const std::string insert = "INSERT INTO ORDERLY VALUES (1)";
  ora_parse(cursor.data(), insert.data(), static_cast<int>(insert.size()));
  ora_execute(cursor.data());
  EXPECT_EQ(area_rows_processed(cursor.data()), 1);
  // An insert was executed but has no rows to fetch, so the code is -1002, the same as for a query
  // not yet executed further down.
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), -1002);
  const std::string query = "SELECT N FROM ORDERLY";
  // A new parse on the open cursor replaces the insert; no close is needed between them.
  ora_parse(cursor.data(), query.data(), static_cast<int>(query.size()));
  // The query has one column, so position 2 is refused with -1007. The next call has a valid
  // position but an unknown type, 99, and gives -932.
  ora_define(cursor.data(), 2, slot, kSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  EXPECT_EQ(area_return_code(cursor.data()), -1007);
  ora_define(cursor.data(), 1, slot, kSlot, 99, 2, nullptr, nullptr, nullptr);
  EXPECT_EQ(area_return_code(cursor.data()), -932);
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), -1002);
  ora_close_cursor(cursor.data());
}

TEST_F(OracleCalls, StatementKinds) {
  struct Case {
    const char* sql;
    int kind;
  };
  // The order matters: each statement is also executed, so the table must exist before the others
  // and the row before it is changed and deleted.
  const Case cases[] = {
      {"CREATE TABLE KINDS (A NUMBER)", 1},
      {"INSERT INTO KINDS VALUES (1)", 3},
      {"SELECT A FROM KINDS", 4},
      {"UPDATE KINDS SET A = 2", 5},
      {"DELETE FROM KINDS", 9},
  };
  for (const auto& [sql, kind] : cases) {
    Area cursor{};
    ASSERT_EQ(open_and_parse(cursor, sql), 0) << sql;
    // The kind is known from the parse alone and is read here before the execute.
    EXPECT_EQ(area_statement_kind(cursor.data()), kind) << sql;
    ora_execute(cursor.data());
    EXPECT_EQ(area_return_code(cursor.data()), 0) << sql;
    ora_close_cursor(cursor.data());
  }
}

TEST_F(OracleCalls, DriverErrorsReachTheAreaNegated) {
  Area cursor{};
  int code = open_and_parse(cursor, "SELECT * FROM NO_SUCH_TABLE");
  // A missing table may be reported by the parse or by the execute; the test accepts either and
  // checks just the code and its text.
  if (code == 0) {
    ora_execute(cursor.data());
    code = area_return_code(cursor.data());
  }
  EXPECT_EQ(code, -942);
  EXPECT_EQ(message(code), "ORA-00942: table or view does not exist");
  ora_close_cursor(cursor.data());

  must_run("CREATE TABLE NN (A NUMBER NOT NULL)");
  EXPECT_EQ(run("INSERT INTO NN VALUES (NULL)"), -1400);
  // The table from two lines above still exists, so even a different definition under its name
  // gives -955.
  EXPECT_EQ(run("CREATE TABLE NN (A NUMBER)"), -955);
}

// Each area keeps the message of its own last call: a failure read after
// another of the same code elsewhere is still told with its own names.
TEST_F(OracleCalls, AreaMessageIsThatOfItsOwnLastCall) {
  must_run("CREATE TABLE UA (A NUMBER)");
  must_run("CREATE UNIQUE INDEX UA_FIRST ON UA (A)");
  must_run("CREATE TABLE UB (B NUMBER)");
  must_run("CREATE UNIQUE INDEX UB_SECOND ON UB (B)");
  must_run("INSERT INTO UA VALUES (1)");
  must_run("INSERT INTO UB VALUES (1)");
  struct Case {
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"INSERT INTO UA VALUES (1)", "ORA-00001: unique constraint (SYSTEM.UA_FIRST) violated"},
      {"INSERT INTO UB VALUES (1)", "ORA-00001: unique constraint (SYSTEM.UB_SECOND) violated"},
      {"SELECT NOPE FROM UA", "ORA-00904: invalid column name"},
      {"SELECT 1 FROM DUAL", "ORA-00000: normal, successful completion"},
  };
  // Sized once, before the first open, since an open area must not move.
  std::vector<Area> cursors(std::size(cases));
  // All statements run before any text is read. Both inserts fail with code -1, so a text kept per
  // code and not per area would name UB_SECOND for the first one too.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A failed parse is not followed by an execute, which would replace the message under test.
    if (open_and_parse(cursors[i], cases[i].sql) == 0) ora_execute(cursors[i].data());
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    char buffer[71] = {};
    ora_area_error_text(cursors[i].data(), buffer);
    EXPECT_EQ(std::string(buffer, strnlen(buffer, 70)), cases[i].message) << cases[i].sql;
    ora_close_cursor(cursors[i].data());
  }
  // A logon that failed keeps its own message too.
  std::array<std::uint8_t, kLogonAreaSize> refused{};
  ora_log_on(refused.data(), "SYSTEM", 6, "WRONG", 5, 0);
  // This failure on another area comes between the refused logon and the reading of its text,
  // which must still be that of -1017.
  EXPECT_EQ(run("INSERT INTO UA VALUES (1)"), -1);
  char buffer[71] = {};
  ora_area_error_text(refused.data(), buffer);
  EXPECT_EQ(std::string(buffer, strnlen(buffer, 70)),
            "ORA-01017: invalid username/password; logon denied");
}

TEST_F(OracleCalls, ErrorTexts) {
  // The end-of-rows code is a positive 4, yet its text is that of ORA-01403 and not of an
  // ORA-00004.
  EXPECT_EQ(message(4), "ORA-01403: no data found");
  EXPECT_EQ(message(-942), "ORA-00942: table or view does not exist");
  EXPECT_EQ(message(0), "ORA-00000: normal, successful completion");
  // Just the start is compared: the sign is dropped and the number filled with zeros to five
  // digits, so -303 gives ORA-00303.
  EXPECT_EQ(message(-303).substr(0, 11), "ORA-00303: ");
  // Cut to 70 characters, with no zero byte then.
  const std::string long_message = message(-1446);
  EXPECT_EQ(long_message.size(), 70u);
  EXPECT_EQ(long_message.substr(0, 11), "ORA-01446: ");
  // The library's own codes have their texts; any code keeps the blank
  // after its colon, to the ends of the integers.
  const std::pair<int, const char*> cases[] = {
      {-1405, "ORA-01405: fetched column value is NULL"},
      {1405, "ORA-01405: fetched column value is NULL"},
      {-1406, "ORA-01406: fetched column value was truncated"},
      {-123456, "ORA-123456: Message 123456 not found"},
      {INT_MAX, "ORA-2147483647: Message 2147483647 not found"},
      {INT_MIN, "ORA-2147483648: Message 2147483648 not found"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(message(code), text) << code;
}

TEST_F(OracleCalls, ExecuteFromTheLastSlotRunsAQueryOnce) {
  Area query{};
  ASSERT_EQ(open_and_parse(query, "SELECT COUNT(*) FROM DUAL"), 0);
  // Count and starting slot are both INT_MAX, so their sum does not fit an int. The query has no
  // binds, so no slot has to exist at that index.
  ora_execute_n(query.data(), INT_MAX, INT_MAX);
  EXPECT_EQ(area_return_code(query.data()), 0) << message(area_return_code(query.data()));
  ora_close_cursor(query.data());
}

TEST_F(OracleCalls, DescribeGivesOracleTypesAndSizes) {
  must_run("CREATE TABLE DESCR (C CHAR(10), N NUMBER(8,2), D DATE, L LONG)");
  Area cursor{};
  ASSERT_EQ(open_and_parse(cursor, "SELECT C, N, D, L, ROWID FROM DESCR"), 0);
  struct Expected {
    const char* name;
    int type;
    int size;
  };
  // Type and size per column. A NUMBER gives 22 whatever its precision, a LONG has no fixed size
  // and gives 0, and a ROWID is described by its 18 printed characters.
  const Expected expected[] = {
      {"C", 1, 10}, {"N", 2, 22}, {"D", 12, 7}, {"L", 8, 0}, {"ROWID", 11, 18}};
  // Positions count from 1, the array from 0. Describing needs the parse alone; the query is never
  // executed.
  for (int p = 1; p <= 5; ++p) {
    std::int32_t max_size = -1, fetched = -1, display = -1;
    std::int16_t type = -1;
    char name[12];
    // Goes in as the room in the buffer and comes back as the length of the name, so it is set
    // anew for each column. For ROWID 12 goes in and 5 comes back, with 7 blanks after the name.
    std::int32_t name_length = sizeof name;
    ora_describe(cursor.data(), p, &max_size, &fetched, nullptr, &type, name, &name_length,
                 &display);
    ASSERT_EQ(area_return_code(cursor.data()), 0);
    const Expected& e = expected[p - 1];
    EXPECT_EQ(type, e.type) << p;
    EXPECT_EQ(max_size, e.size) << p;
    EXPECT_EQ(std::string(name, static_cast<std::size_t>(name_length)), e.name);
    // The rest of the name buffer is blank.
    EXPECT_EQ(std::string(name + name_length, sizeof name - name_length),
              std::string(sizeof name - name_length, ' '));
  }
  std::int16_t type = 99;
  // Position 6 is one past the last column: the code says so and the output keeps its 99, so a
  // caller must check the code before using the values.
  ora_describe(cursor.data(), 6, nullptr, nullptr, nullptr, &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(area_return_code(cursor.data()), kPastLastItem);
  EXPECT_EQ(type, 99);
  ora_item_name(cursor.data(), 6, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(area_return_code(cursor.data()), kPastLastItem);
  // With no outputs asked for, the call still tells by its code whether the position exists.
  ora_item_name(cursor.data(), 5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  ora_close_cursor(cursor.data());

  // Counting rowids gives a number: the type comes from the whole expression, not from the column
  // inside it.
  Area count{};
  ASSERT_EQ(open_and_parse(count, "SELECT COUNT(ROWID) FROM DESCR"), 0);
  std::int32_t size = 0;
  std::int16_t count_type = 0;
  ora_describe(count.data(), 1, &size, nullptr, nullptr, &count_type, nullptr, nullptr, nullptr);
  EXPECT_EQ(count_type, kTypeNumber);
  EXPECT_EQ(size, 22);
  ora_close_cursor(count.data());
}

TEST_F(OracleCalls, NumbersRoundTripThroughATable) {
  must_run("CREATE TABLE NUMS (ID NUMBER, N NUMBER)");
  // Covers zero, both signs, fractions, the smallest and largest magnitudes of a NUMBER, and whole
  // numbers of 18 digits, which a double could not hold exactly.
  const std::vector<engine::Cell> values = {
      std::int64_t{0},       std::int64_t{5},     std::int64_t{-5},   std::int64_t{2767},
      std::int64_t{-2767},   std::int64_t{100000}, std::int64_t{1234567}, 0.5,
      -0.05,                 123.456,             -98765.4321,       1e-130,
      -1e-130,               9.99999999999999e125, -9.99999999999999e125,
      std::int64_t{999999999999999999}, std::int64_t{-123456789012345678}};
  const int rows = static_cast<int>(values.size());
  // Each vector is one column as an array bind wants it, slot after slot. The ids give the query
  // an order to sort by, so row i comes back at index i.
  std::vector<std::uint8_t> ids, numbers;
  for (int i = 0; i < rows; ++i) {
    auto id = varnum_slot(std::int64_t{i});
    auto number = varnum_slot(values[static_cast<std::size_t>(i)]);
    ids.insert(ids.end(), id.begin(), id.end());
    numbers.insert(numbers.end(), number.begin(), number.end());
  }
  Area insert{};
  ASSERT_EQ(open_and_parse(insert, "INSERT INTO NUMS VALUES (:1, :2)"), 0);
  // The vectors are complete before this point: a bind hands over an address, and a later insert
  // could move the data away from it.
  ora_bind_by_number(insert.data(), 1, ids.data(), kSlot, kTypeVarNum, -1, nullptr, -1, 0, 0);
  ora_bind_by_number(insert.data(), 2, numbers.data(), kSlot, kTypeVarNum, -1, nullptr, -1, 0,
                     0);
  ora_execute_n(insert.data(), rows, 0);
  ASSERT_EQ(area_return_code(insert.data()), 0) << message(area_return_code(insert.data()));
  EXPECT_EQ(area_rows_processed(insert.data()), rows);
  ora_close_cursor(insert.data());

  Area select{};
  ASSERT_EQ(open_and_parse(select, "SELECT N FROM NUMS ORDER BY ID"), 0);
  // Filled with 'x', so a slot or a tail the fetch did not write cannot pass for the expected
  // blanks.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kSlot * rows), 'x');
  ora_define(select.data(), 1, out.data(), kSlot, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  ora_execute(select.data());
  ora_fetch_n(select.data(), rows);
  ASSERT_EQ(area_return_code(select.data()), 0) << message(area_return_code(select.data()));
  EXPECT_EQ(area_rows_processed(select.data()), rows);
  for (int i = 0; i < rows; ++i) {
    // Row i starts at i * 22 in both arrays. Whole slots are compared, so the stored form must
    // return byte for byte and not just with an equal value.
    const auto at = static_cast<std::size_t>(i * kSlot);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + at, out.begin() + at + kSlot),
              std::vector<std::uint8_t>(numbers.begin() + at, numbers.begin() + at + kSlot))
        << "row " << i;
  }
  ora_close_cursor(select.data());
}

TEST_F(OracleCalls, CharacterArrayBindsEndAtTheSlotOrAZeroByte) {
  must_run("CREATE TABLE NAMES (ID NUMBER, NAME CHAR(8))");
  // Slots of 6: "ALPHA" then a zero byte, "BRAVOS" filling the slot, "C"
  // then a zero byte and left-over bytes that must not count.
  const char names[] = "ALPHA\0BRAVOSC\0junk";
  std::vector<std::uint8_t> ids;
  for (int i = 1; i <= 3; ++i) {
    auto id = varnum_slot(std::int64_t{i});
    ids.insert(ids.end(), id.begin(), id.end());
  }
  Area insert{};
  ASSERT_EQ(open_and_parse(insert, "INSERT INTO NAMES (ID, NAME) VALUES (:1, :2)"), 0);
  ora_bind_by_number(insert.data(), 1, ids.data(), kSlot, kTypeVarNum, -1, nullptr, -1, 0, 0);
  // The 6 is both the longest value and the step between slots, which start at bytes 0, 6 and 12.
  ora_bind_by_number(insert.data(), 2,
                     reinterpret_cast<std::uint8_t*>(const_cast<char*>(names)), 6,
                     kTypeCharacter, -1, nullptr, -1, 0, 0);
  ora_execute_n(insert.data(), 3, 0);
  ASSERT_EQ(area_return_code(insert.data()), 0) << message(area_return_code(insert.data()));
  EXPECT_EQ(area_rows_processed(insert.data()), 3);
  // The statement has two placeholders, so binding a third is refused with -1036.
  ora_bind_by_number(insert.data(), 3, ids.data(), kSlot, kTypeVarNum, -1, nullptr, -1, 0, 0);
  EXPECT_EQ(area_return_code(insert.data()), -1036);
  ora_close_cursor(insert.data());

  Area select{};
  ASSERT_EQ(open_and_parse(select, "SELECT NAME FROM NAMES ORDER BY ID"), 0);
  std::uint8_t out[3 * 10];
  // The slots are wider than the CHAR(8) column, so every name is filled with blanks to 10.
  ora_define(select.data(), 1, out, 10, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_execute(select.data());
  ora_fetch_n(select.data(), 3);
  EXPECT_EQ(area_return_code(select.data()), 0);
  EXPECT_EQ(text(out, sizeof out), "ALPHA     BRAVOS    C         ");
  std::int32_t fetched = 0;
  ora_describe(select.data(), 1, nullptr, &fetched, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(fetched, 1);  // "C", the last row fetched
  ora_close_cursor(select.data());
}

// Placeholders are bound by the numbers written, gaps and order as they
// are (driver.h's rule): :3 is bound as 3, and 2 is no placeholder.
TEST_F(OracleCalls, PlaceholdersAreBoundByTheirWrittenNumbers) {
  must_run("CREATE TABLE PAIRS (A NUMBER, B NUMBER)");
  Area insert{};
  ASSERT_EQ(open_and_parse(insert, "INSERT INTO PAIRS (B, A) VALUES (:3, :1)"), 0);
  auto one = varnum_slot(std::int64_t{1});
  auto three = varnum_slot(std::int64_t{3});
  // There are two placeholders, but none is written :2, so position in the statement does not
  // count.
  ora_bind_by_number(insert.data(), 2, one.data(), kSlot, kTypeVarNum, -1, nullptr, -1, 0, 0);
  EXPECT_EQ(area_return_code(insert.data()), -1036);
  ora_bind_by_number(insert.data(), 3, three.data(), kSlot, kTypeVarNum, -1, nullptr, -1, 0, 0);
  EXPECT_EQ(area_return_code(insert.data()), 0) << message(area_return_code(insert.data()));
  ora_bind_by_number(insert.data(), 1, one.data(), kSlot, kTypeVarNum, -1, nullptr, -1, 0, 0);
  EXPECT_EQ(area_return_code(insert.data()), 0);
  ora_execute(insert.data());
  EXPECT_EQ(area_return_code(insert.data()), 0) << message(area_return_code(insert.data()));
  ora_close_cursor(insert.data());
  // A is 1 and B is 3, which gives 13. Binding in order of appearance would give B the 1 and A the
  // 3, hence 31.
  EXPECT_EQ(single_number("SELECT A * 10 + B FROM PAIRS"), "13");
}

// A placeholder number too large for the library is refused with Oracle's
// error at parse, like any bad name.
TEST_F(OracleCalls, PlaceholderNumberPastTheLargestIsRefused) {
  must_run("CREATE TABLE ONE_N (N NUMBER)");
  // The first number is far too large; the second is one past the largest int and stands beside a
  // valid :1, so one bad placeholder is enough to refuse the statement.
  for (const char* sql : {"SELECT N FROM ONE_N WHERE N = :99999999999",
                          "SELECT N FROM ONE_N WHERE N = :1 OR N = :2147483648"}) {
    Area cursor{};
    EXPECT_EQ(open_and_parse(cursor, sql), -1745) << sql;
    ora_close_cursor(cursor.data());
  }
  Area cursor{};
  // The largest int itself is still accepted.
  EXPECT_EQ(open_and_parse(cursor, "SELECT N FROM ONE_N WHERE N = :2147483647"), 0);
  ora_close_cursor(cursor.data());
}

// When the step past a row fails, that row is still delivered and counted;
// the failure comes with the next fetch.
TEST_F(OracleCalls, RowBeforeAFailingStepIsDeliveredAndCounted) {
  must_run("CREATE TABLE DIVISORS (D NUMBER)");
  // The quotients are 2 and 5, then the division by zero fails. The 1 after it would divide well,
  // but it is never delivered. The test counts on the rows coming in the order of the inserts.
  for (const char* d : {"5", "2", "0", "1"})
    must_run(std::string("INSERT INTO DIVISORS VALUES (") + d + ")");
  const std::string sql = "SELECT 10 / D FROM DIVISORS";
  std::uint8_t out[4 * 4];
  Area cursor{};
  ASSERT_EQ(open_and_parse(cursor, sql), 0);
  ora_define(cursor.data(), 1, out, 4, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_execute(cursor.data());
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), 0) << message(area_return_code(cursor.data()));
  EXPECT_EQ(text(out, 4), "5   ");
  EXPECT_EQ(area_rows_processed(cursor.data()), 2);
  // The failure met behind the second row appears here as -1476, and the count stays at 2.
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), -1476);
  EXPECT_EQ(area_rows_processed(cursor.data()), 2);

  // A batch delivers the rows before the failure with it.
  std::memset(out, '*', sizeof out);
  // Executing again starts from the first row; the parse and the define still hold.
  ora_execute(cursor.data());
  // Asks for 4 rows and gets 2 together with the error, so a caller must use the count and not
  // drop the batch because of the code.
  ora_fetch_n(cursor.data(), 4);
  EXPECT_EQ(area_return_code(cursor.data()), -1476);
  EXPECT_EQ(area_rows_processed(cursor.data()), 2);
  EXPECT_EQ(text(out, 8), "2   5   ");
  ora_close_cursor(cursor.data());
}

TEST_F(OracleCalls, ShortBatchesAndTheEndOfTheRows) {
  must_run("CREATE TABLE FIVE (N NUMBER)");
  for (int i = 1; i <= 5; ++i) must_run("INSERT INTO FIVE VALUES (" + std::to_string(i) + ")");
  Area cursor{};
  ASSERT_EQ(open_and_parse(cursor, "SELECT N FROM FIVE ORDER BY N"), 0);
  std::uint8_t out[3 * 4];
  ora_define(cursor.data(), 1, out, 4, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_execute(cursor.data());

  ora_fetch_n(cursor.data(), 3);
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  EXPECT_EQ(area_rows_processed(cursor.data()), 3);
  EXPECT_EQ(text(out, sizeof out), "1   2   3   ");

  // Two rows are left for three slots, so the end-of-rows code comes together with data. The count
  // is the total since the execute, 3 + 2 = 5, and this batch's share is the difference.
  ora_fetch_n(cursor.data(), 3);
  EXPECT_EQ(area_return_code(cursor.data()), kEndOfRows);
  EXPECT_EQ(area_rows_processed(cursor.data()), 5);
  EXPECT_EQ(text(out, sizeof out), "4   5   3   ");  // the third slot is left alone

  std::memset(out, '*', sizeof out);
  // Past the end no slot is written and the total stays 5, so the difference to the last count is
  // 0.
  ora_fetch_n(cursor.data(), 3);
  EXPECT_EQ(area_return_code(cursor.data()), kEndOfRows);
  EXPECT_EQ(area_rows_processed(cursor.data()), 5);
  EXPECT_EQ(text(out, sizeof out), std::string(sizeof out, '*'));

  // Cancel gives up the result set but keeps the statement and its defines: a fetch now gives
  // -1002, and the execute below starts over with a count of 0.
  ora_cancel(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), -1002);

  ora_execute(cursor.data());
  EXPECT_EQ(area_rows_processed(cursor.data()), 0);
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  EXPECT_EQ(area_rows_processed(cursor.data()), 1);
  EXPECT_EQ(text(out, 4), "1   ");
  ora_close_cursor(cursor.data());
}

TEST_F(OracleCalls, NullsOfEveryTypeFillTheirSlotsWithBlanks) {
  must_run("CREATE TABLE HOLES (C CHAR(5), N NUMBER, D DATE, L LONG)");
  must_run("INSERT INTO HOLES VALUES (NULL, NULL, NULL, NULL)");
  Area cursor{};
  ASSERT_EQ(open_and_parse(cursor, "SELECT C, N, D, L FROM HOLES"), 0);
  std::uint8_t c[5], n[kSlot], d[7], l[30];
  // The 'x' bytes make sure the blanks found later were written by the fetch.
  std::memset(c, 'x', sizeof c);
  std::memset(n, 'x', sizeof n);
  std::memset(d, 'x', sizeof d);
  std::memset(l, 'x', sizeof l);
  ora_define(cursor.data(), 1, c, sizeof c, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_define(cursor.data(), 2, n, sizeof n, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  ora_define(cursor.data(), 3, d, sizeof d, kTypeDate, 2, nullptr, nullptr, nullptr);
  ora_define(cursor.data(), 4, l, sizeof l, kTypeLong, 2, nullptr, nullptr, nullptr);
  ora_execute(cursor.data());
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), 0);
  EXPECT_EQ(text(c, sizeof c), std::string(sizeof c, ' '));
  // A null number is told from a real one by its first byte: a blank is 32, more than a length
  // byte in a slot of 22 can be.
  EXPECT_EQ(text(n, sizeof n), std::string(sizeof n, ' '));
  EXPECT_EQ(text(d, sizeof d), std::string(sizeof d, ' '));
  EXPECT_EQ(text(l, sizeof l), std::string(sizeof l, ' '));
  ora_close_cursor(cursor.data());
}

TEST_F(OracleCalls, DatesAndLongsRoundTrip) {
  must_run("CREATE TABLE WHEN_ (D DATE, L LONG)");
  std::uint8_t date[7];
  engine::encode_date(engine::DateTime{1992, 11, 30, 15, 17, 0}, date);
  // Three times the size of the slot it is fetched into below, to show the cut.
  const std::string long_text(300, 'L');
  Area insert{};
  ASSERT_EQ(open_and_parse(insert, "INSERT INTO WHEN_ VALUES (:1, :2)"), 0);
  ora_bind_by_number(insert.data(), 1, date, 7, kTypeDate, -1, nullptr, -1, 0, 0);
  ora_bind_by_number(insert.data(), 2,
                     reinterpret_cast<std::uint8_t*>(const_cast<char*>(long_text.data())),
                     static_cast<std::int32_t>(long_text.size()), kTypeLong, -1, nullptr, -1, 0,
                     0);
  ora_execute(insert.data());
  ASSERT_EQ(area_return_code(insert.data()), 0) << message(area_return_code(insert.data()));
  // A date whose month is 13 is refused before it reaches the table.
  date[2] = 13;
  // The bind is not repeated: the execute reads the buffer as it is now, so the changed month is
  // seen and refused with -1843.
  ora_execute(insert.data());
  EXPECT_EQ(area_return_code(insert.data()), -1843);
  ora_close_cursor(insert.data());

  Area select{};
  ASSERT_EQ(open_and_parse(select, "SELECT D, L FROM WHEN_"), 0);
  std::uint8_t d[7];
  std::uint8_t l[100];
  ora_define(select.data(), 1, d, sizeof d, kTypeDate, 2, nullptr, nullptr, nullptr);
  ora_define(select.data(), 2, l, sizeof l, kTypeLong, 2, nullptr, nullptr, nullptr);
  ora_execute(select.data());
  ora_fetch(select.data());
  ASSERT_EQ(area_return_code(select.data()), 0);
  // Century and year are stored plus 100, month and day as they are, and hour, minute and second
  // plus 1: 1992-11-30 15:17:00 becomes 119, 192, 11, 30, 16, 18, 1.
  EXPECT_EQ(std::vector<int>(d, d + 7), (std::vector<int>{119, 192, 11, 30, 16, 18, 1}));
  EXPECT_EQ(text(l, sizeof l), std::string(100, 'L'));
  std::int32_t fetched = 0;
  ora_describe(select.data(), 2, nullptr, &fetched, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(fetched, 100);  // what the slot received
  ora_close_cursor(select.data());
}

TEST_F(OracleCalls, RowAddressBytesGiveTheRowidThatFindsTheRowAgain) {
  must_run("CREATE TABLE ADDR (NAME CHAR(10))");
  for (const char* name : {"ONE", "TWO", "THREE"}) {
    must_run(std::string("INSERT INTO ADDR VALUES ('") + name + "')");
  }
  Area scan{};
  ASSERT_EQ(open_and_parse(scan, "SELECT ROWID, NAME FROM ADDR"), 0);
  std::uint8_t rowid[18], name[10];
  ora_define(scan.data(), 1, rowid, 18, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_define(scan.data(), 2, name, 10, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_execute(scan.data());
  // A second cursor on the same logon, used between the fetches of the scan; neither may disturb
  // the other.
  Area by_rowid{};
  ASSERT_EQ(open_and_parse(by_rowid, "SELECT * FROM ADDR WHERE ROWID = :1"), 0);
  std::uint8_t again[10];
  std::uint8_t key[18];
  ora_define(by_rowid.data(), 1, again, 10, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  // Bound once to key, which each round fills with the next rowid before executing.
  ora_bind_by_number(by_rowid.data(), 1, key, 18, kTypeCharacter, -1, nullptr, -1, 0, 0);
  for (int i = 0; i < 3; ++i) {
    ora_fetch(scan.data());
    ASSERT_EQ(area_return_code(scan.data()), 0);
    // Builds the rowid from the address bytes the fetch left in the cursor area. It must equal the
    // ROWID column of the same row, so a program can find its row again without selecting that
    // column.
    const std::string printed = printed_rowid(scan.data());
    EXPECT_EQ(printed, text(rowid, 18));
    ASSERT_TRUE(engine::parse_rowid(printed));
    std::memcpy(key, printed.data(), 18);
    ora_execute(by_rowid.data());
    ASSERT_EQ(area_return_code(by_rowid.data()), 0);
    ora_fetch(by_rowid.data());
    ASSERT_EQ(area_return_code(by_rowid.data()), 0);
    EXPECT_EQ(text(again, 10), text(name, 10));
    EXPECT_EQ(printed_rowid(by_rowid.data()), printed);
  }
  ora_close_cursor(by_rowid.data());
  ora_close_cursor(scan.data());
}

TEST_F(OracleCalls, CommitRollbackAndAutocommit) {
  must_run("CREATE TABLE TX (N NUMBER)");
  // Without this the insert would be committed at once and the rollback would have nothing to
  // undo.
  ora_autocommit_off(logon_.data());
  EXPECT_EQ(area_return_code(logon_.data()), 0);
  must_run("INSERT INTO TX VALUES (1)");
  ora_rollback(logon_.data());
  EXPECT_EQ(area_return_code(logon_.data()), 0);
  EXPECT_EQ(single_number("SELECT COUNT(*) FROM TX"), "0");
  must_run("INSERT INTO TX VALUES (1)");
  ora_commit(logon_.data());
  EXPECT_EQ(area_return_code(logon_.data()), 0);
  // Comes after the commit, so it takes nothing back and the count stays 1.
  ora_rollback(logon_.data());
  EXPECT_EQ(single_number("SELECT COUNT(*) FROM TX"), "1");
  ora_autocommit_on(logon_.data());
  must_run("INSERT INTO TX VALUES (2)");
  // With autocommit on, the second row is already permanent, so the rollback leaves 2.
  ora_rollback(logon_.data());
  EXPECT_EQ(single_number("SELECT COUNT(*) FROM TX"), "2");
  // A break while no statement is running is no error.
  ora_break(logon_.data());
  EXPECT_EQ(area_return_code(logon_.data()), 0);
}

TEST_F(OracleCalls, LogOffCommits) {
  must_run("CREATE TABLE KEPT (N NUMBER)");
  // With autocommit off and no commit call, the row can survive through the log-off alone.
  ora_autocommit_off(logon_.data());
  must_run("INSERT INTO KEPT VALUES (7)");
  ora_log_off(logon_.data());
  ASSERT_EQ(area_return_code(logon_.data()), 0);
  // Uses the same area again, so that single_number and TearDown find a valid logon in it.
  ora_log_on(logon_.data(), "SYSTEM", 6, "MANAGER", 7, 0);
  ASSERT_EQ(area_return_code(logon_.data()), 0);
  EXPECT_EQ(single_number("SELECT SUM(N) FROM KEPT"), "7");
}

TEST_F(OracleCalls, NumbersDefinedAsCharacterAndCharactersAsNumbers) {
  must_run("CREATE TABLE MIX (N NUMBER, C CHAR(10))");
  must_run("INSERT INTO MIX VALUES (0.5, ' 42 ')");
  must_run("INSERT INTO MIX VALUES (-12.25, 'abc')");
  Area cursor{};
  // Descending order puts 0.5 with the readable ' 42 ' first and -12.25 with 'abc' second, so a
  // good row comes before the failing one.
  ASSERT_EQ(open_and_parse(cursor, "SELECT N, C FROM MIX ORDER BY N DESC"), 0);
  std::uint8_t n[8], c[kSlot];
  ora_define(cursor.data(), 1, n, sizeof n, kTypeCharacter, 2, nullptr, nullptr, nullptr);
  ora_define(cursor.data(), 2, c, sizeof c, kTypeVarNum, 2, nullptr, nullptr, nullptr);
  ora_execute(cursor.data());
  ora_fetch(cursor.data());
  ASSERT_EQ(area_return_code(cursor.data()), 0);
  EXPECT_EQ(text(n, sizeof n), ".5      ");
  // The blanks around 42 are ignored. The bytes are the length 2, the exponent byte 193 for a
  // single base-100 digit, and that digit plus 1, 43.
  EXPECT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{2, 193, 43}));
  // 'abc' is no number, so the fetch gives -1722, and the row that could not be converted is not
  // counted.
  ora_fetch(cursor.data());
  EXPECT_EQ(area_return_code(cursor.data()), -1722);
  EXPECT_EQ(area_rows_processed(cursor.data()), 1);
  ora_close_cursor(cursor.data());
}

}  // namespace
}  // namespace kepla::oracle
