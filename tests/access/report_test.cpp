/*
 * Checks the exact text of the memory, logon and cursor reports, down to blanks and newlines. A
 * test first brings the access layer into a known state with pool, logon or cursor calls, then
 * passes a report function to captured(), which returns its output as a string, and compares that
 * with a literal. The report has to be taken while the state still exists, so cursors are closed
 * only after the comparison. Addresses differ from run to run and are levelled first, which leaves
 * null or non-null as the one thing checked about a pointer.
 */
#include "access/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>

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

// What a report writes, with every address shown as 0xPTR ("(nil)" stays).
std::string captured(const std::function<void(std::FILE*)>& report) {
  std::FILE* file = std::tmpfile();
  report(file);
  // The stream turns from writing to reading here; C requires a flush or a reposition in between,
  // and the rewind also makes fread start at the first byte.
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  // Appends the n bytes actually read, so a short last block adds no stale buffer content and a
  // NUL byte would not cut the text. A report that writes nothing gives "".
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "0xPTR");
}

// Differs from kCursorsEnd in letter case, number of asterisks and trailing newlines, so the two
// cannot be shared.
const char kMemoryEnd[] =
    "\n\n *************************** End Of Report ****************************\n\n\n\n\n\n\n\n\n\n\n";
const char kCursorsEnd[] =
    "\n\n *************************** END OF REPORT ******************\n\n\n\n\n\n\n\n";

class ReportTest : public AccessTest {};

// With nothing to list, the memory and logon reports write nothing at all, while the cursor report
// still writes its closing lines.
TEST_F(ReportTest, NothingToReport) {
  EXPECT_EQ(captured(report_memory_blocks), "");
  EXPECT_EQ(captured(report_logon_blocks), "");
  EXPECT_EQ(captured(report_cursors), kCursorsEnd);
}

TEST_F(ReportTest, MemoryBlocksWithAnEmptyFreeRangeRecord) {
  std::uint8_t* a = pool_get(100);
  std::uint8_t* b = pool_get(100);
  pool_put(a, 100);
  pool_put(b, 100);  // merged and reset: the second record is empty
  // Both pieces are back, so available equals size (06144) and the first free record covers it
  // all. The second record stays linked from the first, with null pointers and 00000 bytes.
  std::string expected =
      "\n=================================================="
      "\n       Memory Block [1]  (Size 20)"
      "\n       ------------------------------"
      "\n Block Pointer : 0xPTR"
      "\n Memory Pointer: 0xPTR"
      "\n Memory Size   : 06144"
      "\n Memory Availbl: 06144"
      "\n First Free ptr: 0xPTR"
      "\n Last Free ptr : 0xPTR"
      "\n Next Block    : (nil)\n"
      "\n       Free Memory Block [1]  (Size 10)"
      "\n       -----------------------------------"
      "\n Free Mem Ptr  : 0xPTR"
      "\n Memory Pointer: 0xPTR    End: 0xPTR"
      "\n Memory Free   : 06144"
      "\n Next Free     : 0xPTR\n"
      "\n       Free Memory Block [2]  (Size 10)"
      "\n       -----------------------------------"
      "\n Free Mem Ptr  : 0xPTR"
      "\n Memory Pointer: (nil)    End: (nil)"
      "\n Memory Free   : 00000"
      "\n Next Free     : (nil)\n";
  expected += kMemoryEnd;
  EXPECT_EQ(captured(report_memory_blocks), expected);
}

TEST_F(ReportTest, OneLogonWithItsPasswordMasked) {
  logon_scott();
  // The password's text is masked but its length, 5, is still printed. No closing lines are
  // appended, since the logon report ends after its last block.
  const std::string expected =
      "\n=================================================="
      "\n       LDA Block [1]  (Size 34)"
      "\n       ----------------------------"
      "\n LDA Block       : 0xPTR              "
      "\n Logon Data Area : 0xPTR              "
      "\n Header Data Area: 0xPTR              "
      "\n User Id         : SCOTT              "
      "\n Password        : *****              "
      "\n Error Message   : 0xPTR              "
      "\n Userid Size     : 5              "
      "\n Password Size   : 5              "
      "\n Eror Number     : 0              "
      "\n Next LDA        : (nil)              ";
  EXPECT_EQ(captured(report_logon_blocks), expected);
  // A logon alone opens no cursor, so this report is still just its closing lines.
  EXPECT_EQ(captured(report_cursors), kCursorsEnd);
}

TEST_F(ReportTest, CursorWithColumnsAndABindArea) {
  logon_scott();
  O_CRCURS("LOC_CURS", "SELECT DNAME, LOC FROM DEPT WHERE LOC = :1", 1);
  auto loc = make_array({Value("DALLAS")});
  // Binding comes after the cursor exists and before it executes. The six characters of DALLAS
  // give the bind area's lengths of 6 below.
  O_CUBNDN("LOC_CURS", loc, make_array({Value("C")}));
  O_CUEXEC("LOC_CURS", loc);
  Value dname = blanks(14);
  Value place = blanks(13);
  O_FTCURS("LOC_CURS", ref(dname), ref(place));
  ASSERT_EQ(errno_(), 0) << errmess();
  // The number is asked for while the cursor is open instead of being assumed; the cast makes it
  // print as a whole number, as the report does.
  std::string number = std::to_string(static_cast<long>(O_CUINFO("LOC_CURS", 1).number()));
  // Order is the cursor, its columns, then its bind area. Column buffers print at full length,
  // blanks included: RESEARCH is 8 characters plus 48 blanks for 56, DALLAS 6 plus 46 for 52.
  std::string expected =
      "\n ========================================================"
      "\n  Cursor " +
      number +
      " (Size 044)"
      "\n  --------------------"
      "\n Cursor Address: 0xPTR"
      "\n Cursor Name   : LOC_CURS"
      "\n # of Bind Cols: 1"
      "\n # of Cols     : 2"
      "\n # Rows        : 1"
      "\n 1st Data Col  : 0xPTR"
      "\n 1st Bind Area : 0xPTR"
      "\n Next Cursor   : (nil)\n"
      "\n Data Column 1 for Cursor " +
      number +
      "  (Size 022)"
      "\n ------------------------------------------"
      "\n Column Address: 0xPTR"
      "\n DataLength    : 14"
      "\n Fetch Length  : 8"
      "\n Data Type     : 1"
      "\n Return Length : 0"
      "\n Buffer Length : 56"  // 14 characters of up to 4 bytes
      "\n Buffer Address: 0xPTR"
      "\n Last Read     : 0"
      "\n Next Column   : 0xPTR"
      "\n Buffer        : RESEARCH" +
      std::string(48, ' ') +
      "\n"
      "\n Data Column 2 for Cursor " +
      number +
      "  (Size 022)"
      "\n ------------------------------------------"
      "\n Column Address: 0xPTR"
      "\n DataLength    : 13"
      "\n Fetch Length  : 6"
      "\n Data Type     : 1"
      "\n Return Length : 0"
      "\n Buffer Length : 52"
      "\n Buffer Address: 0xPTR"
      "\n Last Read     : 0"
      "\n Next Column   : (nil)"
      "\n Buffer        : DALLAS" +
      std::string(46, ' ') +
      "\n"
      "\n Bind Data Area for Cursor " +
      number +
      "  (Size 016)"
      "\n -----------------------------------------"
      "\n Bind Area Add.: 0xPTR"
      "\n Buffer Length : 6"
      "\n # Rows        : 1"
      "\n Data Type     : 1"
      "\n Data Length   : 6"
      "\n Buffer Address: 0xPTR"
      "\n Next Bind Area: (nil)"
      "\n Buffer        : DALLAS";
  expected += kCursorsEnd;
  EXPECT_EQ(captured(report_cursors), expected);
  O_CLCURS("LOC_CURS");
}

TEST_F(ReportTest, FailedExecutionShowsNumberMinus99) {
  logon_scott();
  O_INSTRU("CREATE TABLE MUST (X CHAR(5) NOT NULL)");
  // Nothing is bound and no execute call follows: creating this cursor already runs the insert,
  // and the NULL breaks the NOT NULL column.
  O_CRCURS("KEPLA", "INSERT INTO MUST VALUES (NULL)");
  ASSERT_NE(errno_(), 0);
  // The failed cursor is still listed, with -99 in place of its number. Its counts are 0 and its
  // pointers null, so no column or bind sections follow.
  std::string expected =
      "\n ========================================================"
      "\n  Cursor -99 (Size 044)"
      "\n  --------------------"
      "\n Cursor Address: 0xPTR"
      "\n Cursor Name   : KEPLA"
      "\n # of Bind Cols: 0"
      "\n # of Cols     : 0"
      "\n # Rows        : 0"
      "\n 1st Data Col  : (nil)"
      "\n 1st Bind Area : (nil)"
      "\n Next Cursor   : (nil)\n";
  expected += kCursorsEnd;
  EXPECT_EQ(captured(report_cursors), expected);
  // A failed execution does not remove the cursor, so it is closed here like a working one.
  O_CLCURS("KEPLA");
}

}  // namespace
}  // namespace kepla::access
