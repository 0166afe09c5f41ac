// The cursor functions under injected pool failures: every request of a
// typical sequence is made to fail in turn (and, separately, every Nth
// request), and each run must end with no cursor left, no pool memory lost
// and no crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access_fixture.h"

namespace kepla::access {
namespace {

using testing::AccessTest;
using value::Array;
using value::blanks;
using value::make_array;
using value::ref;
using value::Value;

class FaultTest : public AccessTest {
 protected:
  void SetUp() override {
    AccessTest::SetUp();
    logon_scott();
    O_INSTRU("CREATE TABLE NAMES (NAME CHAR(10), CODE CHAR(5))");
    ASSERT_EQ(errno_(), 0) << errmess();
    O_LOGOUT();
  }

  // Counts how often -103 was recorded along the way.
  void note() {
    if (errno_() == kNoMemory) ++no_memory_;
  }

  void sequence() {
    Value count = blanks(22);
    O_CRCURS("KEPLA", "SELECT COUNT(*) FROM DEPT", 1);
    note();
    O_FTCURS("KEPLA", ref(count));
    O_CLCURS("KEPLA");

    Array names = make_array({Value("ALPHA     "), Value("BETA"), Value("GAMMA")});
    Array codes = make_array({Value("A1   "), Value("B2"), Value("C3")});
    O_CRCURS("KEPLA_INSERT", "INSERT INTO NAMES VALUES (:1, :2)");
    note();
    O_CUBNDN("KEPLA_INSERT", names, codes, make_array({Value("C"), Value("C")}));
    note();
    O_CUEXEC("KEPLA_INSERT", names, codes);
    O_CLCURS("KEPLA_INSERT");

    Array got_names = make_array(21, Value(blanks(10)));
    Array got_codes = make_array(21, Value(blanks(5)));
    O_CRCURS("SEL_CURS", "SELECT NAME, CODE FROM NAMES ORDER BY NAME", 21);
    note();
    O_FTCURS("SEL_CURS", got_names, got_codes);
    note();
    O_NUMFLD("SEL_CURS");
    Array labels = make_array(2, Value(blanks(8)));
    O_NAMEFL("SEL_CURS", labels);
    note();
    Array sizes = make_array(2, Value(0)), fetched = make_array(2, Value(0));
    Array letters = make_array(2, Value(" "));
    O_DESCFL("SEL_CURS", sizes, fetched, letters, labels);
    note();
    O_CLCURS("SEL_CURS");

    Array where = make_array({Value("DALLAS")});
    Value dname = blanks(14);
    Array list = make_array({Value(blanks(14))});
    O_CRCURS("LOC_CURS", "SELECT DNAME FROM DEPT WHERE LOC = :1", 1);
    note();
    O_CUBNDV("LOC_CURS", where, make_array({Value("C")}));
    note();
    O_CUEXEV("LOC_CURS", where);
    O_FTCURS("LOC_CURS", ref(dname));
    O_CAN("L");
    O_CUEXEV("LOC_CURS", where);
    O_FTCURSA("LOC_CURS", list);
    O_ROWID("LOC_CURS");
    O_CLCURS("LOC_CURS");

    O_INSTRU("DELETE FROM NAMES");
    note();
    O_COMMIT();
  }

  // One run of the sequence on a fresh logon with the failure set up by
  // inject; returns the requests the pool saw.
  std::size_t run(const std::function<void()>& inject) {
    O_LOGON("SCOTT", "TIGER");
    EXPECT_EQ(errno_(), 0) << errmess();
    std::size_t used = pool_bytes_in_use();
    inject();
    sequence();
    std::size_t requests = pool_requests();
    pool_inject_failure(0);
    EXPECT_EQ(state().first_cursor, nullptr);
    EXPECT_EQ(pool_bytes_in_use(), used);
    O_LOGOUT();
    EXPECT_EQ(state().first_logon, nullptr);
    EXPECT_EQ(pool_first_block(), nullptr);
    return requests;
  }

  int no_memory_ = 0;
};

TEST_F(FaultTest, EveryRequestFailingInTurnLeavesNoCursorAndNoLostMemory) {
  std::size_t requests = run([] { pool_inject_failure(0); });
  ASSERT_GT(requests, 20u);
  for (std::size_t nth = 1; nth <= requests; ++nth) {
    SCOPED_TRACE("request " + std::to_string(nth));
    run([nth] { pool_inject_failure(nth); });
  }
  EXPECT_GT(no_memory_, static_cast<int>(requests / 2));
}

TEST_F(FaultTest, EveryNthRequestFailingLeavesNoCursorAndNoLostMemory) {
  for (std::size_t nth = 2; nth <= 13; ++nth) {
    SCOPED_TRACE("every " + std::to_string(nth));
    run([nth] { pool_inject_failure(nth, true); });
  }
  EXPECT_GT(no_memory_, 0);
}

}  // namespace
}  // namespace kepla::access
