// The conversions with a logon to the embedded engine: misuse recorded in
// the error state, and the internal forms exchanged with the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "convert/date_form.h"
#include "convert/number_form.h"

namespace kepla::convert {
namespace {

using value::blanks;
using value::Date;
using value::make_array;
using value::ref;
using value::Value;

// Gives a test its own database in a fresh temporary directory with an open logon, and puts the
// date settings, which outlive a single test, back to known values. The helpers read the error
// state that the access calls and the conversions share, so a refused conversion is checked just
// like a failed statement.
class EngineForms : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kepla-convert-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name only
    // after this call, and directory_ is copied from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    // The variable naming the database file has to be set before the logon below.
    setenv("KEPLA_DATABASE", (directory_ / "kepla.db").c_str(), 1);
    value::set_date_format("dd/mm/yy");
    value::set_century(false);
    access::O_LOGON("SCOTT", "TIGER");
    ASSERT_EQ(access::O_ERRNO(), Value(0)) << access::O_ERRMESS().text_or_empty();
  }

  void TearDown() override {
    access::O_LOGOUT("R");
    // O_DATE with "B" leaves the century setting on, and the setting is shared by the whole
    // process.
    value::set_century(false);
    std::filesystem::remove_all(directory_);
  }

  static int error_number() { return static_cast<int>(access::O_ERRNO().number_or_zero()); }
  static std::string error_text() { return std::string(access::O_ERRMESS().text_or_empty()); }

  // The first row's columns of a query, fetched into pre-sized texts.
  static value::ArrayData fetch_row(const std::string& statement,
                                    std::initializer_list<std::size_t> widths) {
    // The checks in this helper are EXPECT, because gtest's fatal ASSERT works only in functions
    // returning void. After a failure the row is still returned, possibly with nothing but its
    // blanks.
    access::O_CRCURS("KEPLA", statement, 1);
    EXPECT_EQ(error_number(), 0) << statement << ": " << error_text();
    value::ArrayData row;
    // The row is filled completely before ref() is taken of its elements, since a growing vector
    // moves them.
    for (std::size_t w : widths) row.emplace_back(blanks(w));
    switch (row.size()) {
      case 1: access::O_FTCURS("KEPLA", ref(row[0])); break;
      case 2: access::O_FTCURS("KEPLA", ref(row[0]), ref(row[1])); break;
      default: ADD_FAILURE() << "one or two columns";
    }
    EXPECT_EQ(error_number(), 0) << statement << ": " << error_text();
    access::O_CLCURS("KEPLA");
    return row;
  }

  std::filesystem::path directory_;
};

TEST_F(EngineForms, NumberShapeErrorIsRecorded) {
  Value array(make_array({Value(blanks(kNumberSlotWidth))}));
  Value plain;
  EXPECT_EQ(O_ORCLPNUM(array, ref(plain)), Value(false));
  EXPECT_EQ(error_number(), -4000);
  EXPECT_EQ(error_text(), "Invalid Number Var");
  // Both directions record the same number and text, so without clearing here the checks below
  // would pass on what the first call left behind.
  access::O_ERRCLEAR();
  EXPECT_EQ(O_CLPORNUM(12, array), Value(false));
  EXPECT_EQ(error_number(), -4000);
  EXPECT_EQ(error_text(), "Invalid Number Var");
}

TEST_F(EngineForms, NumberWithoutInternalFormIsRecorded) {
  Value target;
  // The exponent byte ends at 255, which stands for 100 to the power 62. 1e200 is 100 to the power
  // 100, so no byte can hold its exponent.
  EXPECT_EQ(O_CLPORNUM(1e200, ref(target)), Value(false));
  EXPECT_EQ(error_number(), -4000);
  EXPECT_EQ(error_text(), "Invalid Number Var");
}

TEST_F(EngineForms, DateShapeErrorIsRecorded) {
  Value array(make_array({Value(blanks(kDateFormWidth))}));
  Value plain;
  EXPECT_EQ(O_DATE(array, ref(plain), "B"), Value(false));
  EXPECT_EQ(error_number(), -4002);
  EXPECT_EQ(error_text(), "Invalid Oracle Date Var");
  // SetUp turned the century off, so this shows that the refused O_DATE call with "B" has still
  // switched it on.
  EXPECT_TRUE(value::century());
  access::O_ERRCLEAR();
  EXPECT_EQ(DATE_O(Date(), array), Value(false));
  EXPECT_EQ(error_number(), -4002);
  EXPECT_EQ(error_text(), "Invalid Oracle Date Var");
}

TEST_F(EngineForms, SuccessfulConversionsLeaveTheErrorStateAlone) {
  // An error is planted first, because a conversion that cleared the state on success would go
  // unnoticed if the state were already empty.
  access::O_ERRWRITE(4000, "No Fields in Table");
  Value number;
  Value date;
  EXPECT_EQ(O_ORCLPNUM(blanks(kNumberSlotWidth), ref(number)), Value(true));
  EXPECT_EQ(DATE_O(Date::from_ymd(1990, 3, 25), ref(date)), Value(true));
  EXPECT_EQ(error_number(), 4000);
  EXPECT_EQ(error_text(), "No Fields in Table");
}

TEST_F(EngineForms, FetchedCountAndDateConvert) {
  value::ArrayData row = fetch_row("SELECT COUNT(*) FROM EMP", {kNumberSlotWidth});
  Value count;
  O_ORCLPNUM(row[0], ref(count));
  EXPECT_EQ(count, Value(14));

  // The widths follow the order of the selected columns: the date slot first, then the number
  // slot.
  row = fetch_row("SELECT HIREDATE, SAL FROM EMP WHERE EMPNO = 7369",
                  {kDateFormWidth, kNumberSlotWidth});
  Value hired;
  Value salary;
  O_DATE(row[0], ref(hired), "B");
  O_ORCLPNUM(row[1], ref(salary));
  EXPECT_EQ(hired, Value(Date::from_ymd(1980, 12, 17)));
  EXPECT_EQ(salary, Value(800));
}

TEST_F(EngineForms, BoundFormsReachTheServerAndComeBack) {
  access::O_INSTRU("CREATE TABLE CONV_T (K NUMBER, N NUMBER, D DATE)");
  ASSERT_EQ(error_number(), 0) << error_text();
  const double numbers[] = {0, 31, 12345, -5, -2767, 0.05, -0.05, 1234.5678, -123400000000000000.0};
  const Date dates[] = {Date::from_ymd(1990, 3, 25), Date::from_ymd(2000, 2, 29),
                        Date::from_ymd(1905, 1, 1)};
  int key = 0;
  for (double n : numbers) {
    ++key;
    Value key_form;
    Value number_form;
    Value date_form;
    O_CLPORNUM(key, ref(key_form));
    O_CLPORNUM(n, ref(number_form));
    // The date is picked by key modulo 3: key 1 gets 29 February 2000, key 2 gets 1905 and key 3
    // wraps round to 1990. The reading loop below repeats the same formula, so the two must change
    // together.
    DATE_O(dates[static_cast<std::size_t>(key) % 3], ref(date_form));
    Value values(make_array({key_form, number_form, date_form}));
    // One letter for each bound value, in the order of the columns K, N and D.
    Value letters(make_array({Value("N"), Value("N"), Value("D")}));
    access::O_CRCURS("KEPLA_INSERT", "INSERT INTO CONV_T VALUES (:1, :2, :3)");
    access::O_CUBNDV("KEPLA_INSERT", values, letters);
    ASSERT_EQ(error_number(), 0) << n << ": " << error_text();
    access::O_CUEXEV("KEPLA_INSERT", values);
    ASSERT_EQ(error_number(), 0) << n << ": " << error_text();
    access::O_CLCURS("KEPLA_INSERT");
  }
  key = 0;
  for (double n : numbers) {
    ++key;
    value::ArrayData row = fetch_row("SELECT N, D FROM CONV_T WHERE K = " + std::to_string(key),
                                     {kNumberSlotWidth, kDateFormWidth});
    Value number;
    Value date;
    O_ORCLPNUM(row[0], ref(number));
    O_DATE(row[1], ref(date), "B");
    // The comparison is exact: the number must return as the same double after passing through the
    // server.
    EXPECT_EQ(number, Value(n)) << key;
    EXPECT_EQ(date, Value(dates[static_cast<std::size_t>(key) % 3])) << key;
  }
  // The server compares the bound values as numbers, zero included.
  value::ArrayData row = fetch_row("SELECT COUNT(*) FROM CONV_T WHERE N = 0", {kNumberSlotWidth});
  Value zeros;
  O_ORCLPNUM(row[0], ref(zeros));
  EXPECT_EQ(zeros, Value(1));
  row = fetch_row("SELECT COUNT(*) FROM CONV_T WHERE N < 0", {kNumberSlotWidth});
  Value negatives;
  O_ORCLPNUM(row[0], ref(negatives));
  // The four are -5, -2767, -0.05 and -123400000000000000.
  EXPECT_EQ(negatives, Value(4));
}

}  // namespace
}  // namespace kepla::convert
