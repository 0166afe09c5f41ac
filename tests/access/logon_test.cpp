/*
 * Checks logging on, switching between logons and logging off, together with the error state that
 * hangs on the current logon. O_LOGON starts a chain of logon blocks, O_CONECT finds a block in it
 * or appends one, and O_LOGOUT removes the current one and moves to the first that remains. Since
 * errors are stored in the current block, errno_() reads 0 and errmess() is empty when no logon
 * exists. All logons share one memory pool, which is released with the last of them, so several
 * tests compare the chain and the pool after a call.
 */
#include "access/logon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access_fixture.h"

namespace kepla::access {
namespace {

using testing::AccessTest;
using value::blanks;
using value::make_array;
using value::ref;
using value::Value;

class LogonTest : public AccessTest {
 protected:
  // The first bytes of a COUNT(*) of table fetched as an internal number.
  std::string count_form(const std::string& table) {
    // The 22 blanks give the number its room, and the three bytes returned are enough to tell a
    // count of 0 from a count of 1.
    Value count = blanks(22);
    O_CRCURS("KEPLA", "SELECT COUNT(*) FROM " + table, 1);
    O_FTCURS("KEPLA", ref(count));
    O_CLCURS("KEPLA");
    return count.text().substr(0, 3);
  }
  int logon_count() {
    int n = 0;
    // Walks the chain from its head, so a logon that is current but not linked would not be
    // counted.
    for (LdaBlock* l = state().first_logon; l; l = l->next) ++n;
    return n;
  }
};

// The first byte is the length of what follows: one byte for zero, two for one. Zero therefore
// fills two bytes, and the third byte of count_form means nothing for it.
const std::string kZeroForm("\x01\x80", 2);
const std::string kOneForm("\x02\xC1\x02", 3);

TEST_F(LogonTest, ErrorStateBeforeAnyLogonIsZeroAndEmpty) {
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(errmess(), "");
}

// Correct and wrong calls are mixed on purpose. Even a wrong argument count must leave the code at
// 0, because there is no logon block to record it in.
TEST_F(LogonTest, WithNoLogonEveryOperationFailsCleanlyAndRecordsNothing) {
  Value target = blanks(20);
  auto names = make_array(3, Value(blanks(10)));
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"O_CRCURS", [] { O_CRCURS("KEPLA", "SELECT * FROM DEPT", 1); }},
      {"O_CRCURS bad", [] { O_CRCURS(1, 2, 3); }},
      {"O_FTCURS", [&] { O_FTCURS("KEPLA", ref(target)); }},
      {"O_FTCURSA", [&] { O_FTCURSA("KEPLA", names); }},
      {"O_CUBNDN", [&] { O_CUBNDN("KEPLA", names, names); }},
      {"O_CUEXEC", [&] { O_CUEXEC("KEPLA", names); }},
      {"O_CUBNDV", [&] { O_CUBNDV("KEPLA", names, names); }},
      {"O_CUEXEV", [&] { O_CUEXEV("KEPLA", names); }},
      {"O_ROWID", [] { O_ROWID("KEPLA"); }},
      {"O_CLCURS", [] { O_CLCURS("KEPLA"); }},
      {"O_READTOT", [] { O_READTOT("KEPLA"); }},
      {"O_READCNT", [] { O_READCNT("KEPLA"); }},
      {"O_CUINFO", [] { O_CUINFO("KEPLA", 1); }},
      {"O_NUMFLD", [] { O_NUMFLD("KEPLA"); }},
      {"O_NAMEFL", [&] { O_NAMEFL("KEPLA", names); }},
      {"O_DESCFL", [&] { O_DESCFL("KEPLA", names, names, names, names); }},
      {"O_INSTRU", [] { O_INSTRU("DROP TABLE EMP"); }},
      {"O_COMMIT", [] { O_COMMIT(); }},
      {"O_ROLLBK", [] { O_ROLLBK(); }},
      {"O_AUTOON", [] { O_AUTOON(); }},
      {"O_AUTOOF", [] { O_AUTOOF(); }},
      {"O_BREAK", [] { O_BREAK(); }},
      {"O_CAN", [] { O_CAN("K"); }},
      {"O_SETLONG", [] { O_SETLONG("x"); }},
      {"O_LOGOUT", [] { O_LOGOUT(); }},
      {"O_ERRCLEAR", [] { O_ERRCLEAR(); }},
      {"O_ERRWRITE", [] { O_ERRWRITE(4000, "No Fields in Table"); }},
      {"O_LOGON bad", [] { O_LOGON("SCOTT"); }},
  };
  for (const auto& [name, call] : calls) {
    call();
    EXPECT_EQ(errno_(), 0) << name;
    EXPECT_EQ(errmess(), "") << name;
    EXPECT_EQ(state().first_cursor, nullptr) << name;
    EXPECT_EQ(state().current_logon, nullptr) << name;
  }
  // The fetches in the table were given this value by reference, so it shows that they wrote
  // nothing.
  EXPECT_EQ(target.text(), blanks(20));
}

TEST_F(LogonTest, SuccessfulLogonRecordsSuccess) {
  O_LOGON("SCOTT", "TIGER");
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(errmess(), "SUCCESS");
  // Called without an argument, O_SETLONG returns the current width, here the one a new logon
  // starts with.
  EXPECT_EQ(O_SETLONG().number(), 1024);
}

TEST_F(LogonTest, FailedLogonStaysCurrentAndCannotLogOff) {
  O_LOGON("SCOTT", "WRONG");
  EXPECT_EQ(errno_(), -1017);
  EXPECT_EQ(errmess(), "ORA-01017: invalid username/password; logon denied");
  // A refused logon still leaves a current block, which is what lets the code and the server's
  // message be read afterwards.
  LdaBlock* failed = state().current_logon;
  ASSERT_NE(failed, nullptr);
  O_LOGOUT();
  EXPECT_NE(errno_(), 0);
  EXPECT_EQ(state().current_logon, failed);
  O_LOGON("SCOTT", "TIGER");
  EXPECT_EQ(errno_(), 0);
  // O_LOGON does not append to the existing chain: the refused block is no longer its head, and
  // the count is 1 instead of 2.
  EXPECT_NE(state().first_logon, failed);
  EXPECT_EQ(logon_count(), 1);  // a new chain
}

struct ArgumentCase {
  const char* what;
  std::function<void()> call;
  int code;
};

TEST_F(LogonTest, ArgumentErrorsOfTheLogonFunctions) {
  // Argument errors need a current logon to be recorded in, so this has to come before the table
  // runs.
  logon_scott();
  Value by_reference("SCOTT");
  const ArgumentCase cases[] = {
      {"O_LOGON one argument", [] { O_LOGON("SCOTT"); }, kWrongCount},
      {"O_LOGON three", [] { O_LOGON("SCOTT", "TIGER", "X"); }, kWrongCount},
      {"O_LOGON number", [] { O_LOGON("SCOTT", 5); }, kWrongKind},
      {"O_LOGON by reference", [&] { O_LOGON(ref(by_reference), "TIGER"); }, kWrongKind},
      {"O_CONECT none", [] { O_CONECT(); }, kWrongCount},
      {"O_CONECT number", [] { O_CONECT(1, "TIGER"); }, kWrongKind},
  };
  for (const ArgumentCase& c : cases) {
    O_ERRCLEAR();
    c.call();
    EXPECT_EQ(errno_(), c.code) << c.what;
    EXPECT_EQ(errmess(), own_error_message(c.code)) << c.what;
  }
  // None of the refused calls may have added a logon to the chain.
  EXPECT_EQ(logon_count(), 1);
}

TEST_F(LogonTest, OwnMessagesHaveTheirExactLengths) {
  // The lengths include padding. Code -2 has a text of 20 characters and two trailing spaces,
  // which makes 22.
  const std::pair<int, std::size_t> cases[] = {
      {-1, 22},  {-2, 22},   {-3, 25},   {-11, 20},  {-12, 20}, {-13, 25}, {-14, 20},
      {-15, 20}, {-101, 24}, {-102, 12}, {-103, 20}, {-104, 20}, {7, 20},
  };
  for (auto [code, length] : cases) EXPECT_EQ(own_error_message(code).size(), length) << code;
  EXPECT_EQ(own_error_message(-2), "Wrong Parameter Type  ");
  EXPECT_EQ(own_error_message(-14), "Undefined Error.....");
}

TEST_F(LogonTest, ErrClearLeavesSeventySpaces) {
  logon_scott();
  O_ERRCLEAR();
  EXPECT_EQ(errno_(), 0);
  // A cleared state differs from the empty message before a logon and from SUCCESS after a good
  // call, so code that tests for an empty message will not recognise it.
  EXPECT_EQ(errmess(), std::string(70, ' '));
}

TEST_F(LogonTest, ErrWriteSetsTheApplicationsOwnError) {
  logon_scott();
  // Text is cut at 70 characters: 80 become 70, and exactly 70 stay whole. Shorter text is kept as
  // given, without padding, down to the empty string.
  const std::pair<std::string, std::string> cases[] = {
      {"No Fields in Table", "No Fields in Table"},
      {std::string(70, 'x'), std::string(70, 'x')},
      {std::string(80, 'y'), std::string(70, 'y')},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    O_ERRWRITE(4000, text);
    EXPECT_EQ(errno_(), 4000);
    EXPECT_EQ(errmess(), expected);
  }
  O_ERRWRITE(-4002, "Invalid Date");
  EXPECT_EQ(errno_(), -4002);
}

TEST_F(LogonTest, OwnErrorReplacesTheOracleMessage) {
  logon_scott();
  // The server's error is recorded first so that the next call has to replace both the code and
  // the text.
  O_INSTRU("DROP TABLE NO_SUCH_TABLE");
  EXPECT_EQ(errno_(), -942);
  O_CLCURS("NOPE");
  EXPECT_EQ(errno_(), kCursorNotFound);
  EXPECT_EQ(errmess(), "Cursor not Found....");
}

TEST_F(LogonTest, LogoutModeCommitsOrRollsBack) {
  // The flag tells whether the mode commits. No mode, C and Commit do; lower-case c, R and the
  // empty text roll back, so the comparison is case-sensitive and does not require the whole word.
  const std::pair<std::function<void()>, bool> cases[] = {
      {[] { O_LOGOUT(); }, true},
      {[] { O_LOGOUT("C"); }, true},
      {[] { O_LOGOUT("Commit"); }, true},
      {[] { O_LOGOUT("c"); }, false},
      {[] { O_LOGOUT("R"); }, false},
      {[] { O_LOGOUT(""); }, false},
  };
  int round = 0;
  for (const auto& [logout, commits] : cases) {
    logon_scott();
    // A table of its own for each round keeps the rows of one mode out of the count of the next.
    std::string table = "MODE_T" + std::to_string(round++);
    O_INSTRU("CREATE TABLE " + table + " (N NUMBER)");
    ASSERT_EQ(errno_(), 0) << errmess();
    // CREATE TABLE commits by itself in Oracle, so this uncommitted row is what the logout mode
    // decides about.
    O_INSTRU("INSERT INTO " + table + " VALUES (1)");
    ASSERT_EQ(errno_(), 0) << errmess();
    logout();
    EXPECT_EQ(state().current_logon, nullptr);
    EXPECT_EQ(pool_first_block(), nullptr);  // the last logon took the pool
    logon_scott();
    std::string form = count_form(table);
    if (commits) {
      EXPECT_EQ(form, kOneForm) << table;
    } else {
      // Two bytes are compared because zero has no third one.
      EXPECT_EQ(form.substr(0, 2), kZeroForm) << table;
    }
    O_LOGOUT("R");
  }
}

TEST_F(LogonTest, ConectReusesALogonByPrefixAndAppendsOthers) {
  logon_scott();
  LdaBlock* scott = state().current_logon;
  // Appends behind the first logon, which stays in the chain and can become current again.
  O_CONECT("SYSTEM", "MANAGER");
  EXPECT_EQ(errno_(), 0) << errmess();
  LdaBlock* system = state().current_logon;
  EXPECT_NE(system, scott);
  EXPECT_EQ(scott->next, system);
  // Both the user and the password are matched by prefix: SCO and TI find SCOTT and TIGER, and the
  // count stays 2.
  O_CONECT("SCO", "TI");
  EXPECT_EQ(state().current_logon, scott);
  EXPECT_EQ(logon_count(), 2);
  // The error state belongs to the current logon.
  O_ERRWRITE(4001, "scott's");
  // Switching exposes the other block's own code. The 4001 stays in scott's block, where the last
  // check reads it directly.
  O_CONECT("SYSTEM", "MANAGER");
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(scott->error_number, 4001);
}

TEST_F(LogonTest, LogoutMakesTheFirstRemainingLogonCurrentAndTheLastTakesThePool) {
  logon_scott();
  LdaBlock* scott = state().current_logon;
  O_CONECT("SYSTEM", "MANAGER");
  // The current logon is SYSTEM, so the table needs its owner's name in front.
  O_CRCURS("KEPLA", "SELECT * FROM SCOTT.DEPT", 1);
  EXPECT_EQ(errno_(), 0) << errmess();
  O_LOGOUT();
  EXPECT_EQ(state().current_logon, scott);
  EXPECT_EQ(state().first_logon, scott);
  EXPECT_EQ(scott->next, nullptr);
  // The cursor was opened under SYSTEM but outlives that logout, since the pool is still needed by
  // the remaining logon.
  EXPECT_NE(state().first_cursor, nullptr);
  O_LOGOUT();
  EXPECT_EQ(state().first_logon, nullptr);
  EXPECT_EQ(state().first_cursor, nullptr);
  EXPECT_EQ(pool_first_block(), nullptr);
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(errmess(), "");
}

// The count runs from 1 to 6 so that each of the first six pool requests of a logon is refused
// once. Without another logon the failure has nowhere to be recorded, and the pool must be gone
// again. With scott logged on, kNoMemory is recorded in his block and the bytes in use must return
// to their earlier value.
TEST_F(LogonTest, PoolFailureDuringLogonAddsNoLogon) {
  for (std::size_t nth = 1; nth <= 6; ++nth) {
    pool_inject_failure(nth);
    O_LOGON("SCOTT", "TIGER");
    EXPECT_EQ(state().first_logon, nullptr) << nth;
    EXPECT_EQ(pool_first_block(), nullptr) << nth;
  }
  // The injected failure strikes once and was used up by the last round, so this logon succeeds.
  logon_scott();
  std::size_t used = pool_bytes_in_use();
  for (std::size_t nth = 1; nth <= 6; ++nth) {
    pool_inject_failure(nth);
    O_CONECT("SYSTEM", "MANAGER");
    EXPECT_EQ(errno_(), kNoMemory) << nth;
    EXPECT_EQ(errmess(), "No Memory for Cursor") << nth;
    EXPECT_EQ(logon_count(), 1) << nth;
    EXPECT_EQ(pool_bytes_in_use(), used) << nth;
  }
}

TEST_F(LogonTest, NameMatchesByPrefix) {
  // The stored name comes first and must begin with the given one, in the same case. LOC finds
  // LOC_CURS but not the reverse, and an empty given name matches whatever is stored.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"KEPLA_INSERT", "KEPLA", true}, {"KEPLA", "KEPLA", true},   {"LOC_CURS", "LOC", true},
      {"LOC", "LOC_CURS", false},      {"kepla", "KEPLA", false},  {"SEL_CURS", "", true},
      {"", "", true},                  {"", "A", false},
  };
  for (auto [stored, given, expected] : cases) {
    EXPECT_EQ(name_matches(stored, given), expected) << stored << " / " << given;
  }
}

}  // namespace
}  // namespace kepla::access
