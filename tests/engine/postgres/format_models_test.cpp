// Oracle's format models on the PostgreSQL driver against the dialect's own
// model readers (engine/dialect/date_model.h, number_model.h), which the
// embedded engine runs: TO_CHAR of dates and numbers and TO_DATE of texts
// the server holds (bound values, so that the server does the work) give
// what the readers give, or their Oracle error; what PostgreSQL cannot
// write as Oracle does is refused (ORA-00439) and never answered.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/dialect/date_model.h"
#include "engine/dialect/number_model.h"
#include "engine/driver.h"
#include "support/driver_calls.h"
#include "support/scratch_server.h"

namespace kepla::engine {
namespace {

using kepla::test_support::logon;
using test_support::ScratchServer;

// The one cell of a one-row query with one bound text, or the error.
std::string cell(Connection& c, const std::string& sql, const std::string& bound, Error& error) {
  std::unique_ptr<Statement> st;
  // Each step runs if the ones before it succeeded, so error keeps the first failure and the later
  // calls are skipped.
  error = c.prepare(sql, st);
  if (!error) error = st->bind(1, Cell{bound});
  if (!error) error = st->execute();
  Row row;
  bool end = false;
  if (!error) error = st->fetch(row, end);
  // An empty result stands for an error, no row or no cell. A null cell comes back as the word
  // NULL instead, so that the callers can tell the two apart.
  if (error || end || row.cells.empty()) return {};
  if (const auto* text = std::get_if<std::string>(&row.cells[0])) return *text;
  return std::holds_alternative<std::monostate>(row.cells[0]) ? "NULL" : "?";
}

// The zero padding fits the model YYYY-MM-DD HH24:MI:SS, with which the tests below send dates to
// the server and write them back. The year 5 becomes "0005".
std::string stored(const DateTime& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  return text;
}

class FormatModels : public ::testing::Test {
 protected:
  void SetUp() override {
    KEPLA_NEED_SERVER(server_);
    // The logon needs the running server, so it comes second. If either fails, GoogleTest skips
    // the test body, which uses scott_ without checking it.
    scott_ = logon("SCOTT", "TIGER");
    ASSERT_TRUE(scott_);
  }
  // Members are destroyed in reverse order, so the connection declared below closes before the
  // server object goes.
  ScratchServer server_;
  std::unique_ptr<Connection> scott_;
};

// The dates cover midnight and noon for the twelve-hour clock, a leap day, a one-digit year, and
// years on both sides of a century's end for CC, SCC and RR.
TEST_F(FormatModels, DatesAreWrittenAsTheDialectWritesThem) {
  const DateTime dates[] = {
      {1992, 11, 30, 15, 17, 9},  {2000, 1, 1, 0, 0, 0},  {5, 3, 9, 9, 5, 3},
      {9999, 12, 31, 23, 59, 59}, {1981, 7, 4, 12, 0, 0}, {1980, 2, 29, 0, 0, 30},
      {1900, 5, 5, 5, 5, 5},     {2005, 6, 6, 6, 6, 6},    {2010, 1, 1, 0, 0, 0},    {3000, 1, 1, 0, 0, 0},
  };
  // These texts are pasted between single quotes in the SQL below, so none of them may contain a
  // single quote. Double quotes are part of the models and enclose literal text.
  const char* models[] = {
      "DD-MON-YY",
      "fmMonth DD, YYYY",
      "MONTH\"|\"Month\"|\"month",
      "DAY Dy dy fmDay\"|\"",
      "HH:MI:SS AM",
      "HH12 pm A.M. a.m.",
      "YY RR YYYY RRRR YYY Y",
      "Q WW W DDD D J",
      "DDTH ddth fmDDth MMTH",
      "DDSP Ddsp ddspth MMSP",
      "SSSSS fmSSSSS",
      "Y,YYY SYYYY SCC CC fmSYYYY",
      "RM rm fmRM\"|\"",
      "Am Pm BC AD b.c. a.d.",
      "\"quoted text, a \\ too\" DD",
      "HH24MISS",
      "DDD D DDDD",
      "fmDD fmMM",
      "MON/Mon/mon",
      "HH24SPTH QSP Wsp", "YEAR", "fmSyear", "SYEAR Year",
  };
  for (const char* text : models) {
    dialect::DateModel model;
    ASSERT_FALSE(dialect::DateModel::parse(text, model)) << text;
    for (const DateTime& d : dates) {
      Error e;
      // The date travels as bound text and is read with a fixed model, so the model under test
      // affects the writing alone.
      const std::string got =
          cell(*scott_,
               std::string("SELECT TO_CHAR(TO_DATE(:1, 'YYYY-MM-DD HH24:MI:SS'), '") + text +
                   "') FROM DUAL",
               stored(d), e);
      EXPECT_FALSE(e) << text << " " << stored(d) << ": " << e.text;
      EXPECT_EQ(got, model.format(d)) << text << " " << stored(d);
    }
  }
}

TEST_F(FormatModels, NumbersAreWrittenAsTheDialectWritesThem) {
  const char* values[] = {"0",     "5",      "-5",        "1234.5", "-1234.5",  "0.5", "-0.5",
                          "2.675", "99.996", "123456789", "0.001",  "-0.00012", "1E10"};
  const char* models[] = {"9,999.99", "$099,999", "999",         "99.99",  "S999",     "999S",
                          "999MI",    "999PR",    "B999",        "FM999",  "FM990.99", "0999",
                          "9V99",     "$B9,999",  "FM$9,999.00", "B9.99",  "FMB999",   "9.9EEEE",
                          "9.99EEEE", "S9.9EEEE", "FM9.90EEEE",  "$9EEEE", "B0.9EEEE", "S9,990.0",
                          "fm999pr",  "0.000",    "99999999999"};
  for (const char* text : models) {
    dialect::NumberModel model;
    ASSERT_FALSE(dialect::NumberModel::parse(text, model)) << text;
    for (const char* value : values) {
      Error e;
      const std::string got =
          cell(*scott_, std::string("SELECT TO_CHAR(TO_NUMBER(:1), '") + text + "') FROM DUAL",
               value, e);
      EXPECT_FALSE(e) << text << " " << value << ": " << e.text;
      // The expected text starts from a double while the server gets the decimal text. 2.675 has
      // no exact double, so rounding it to two places is a place where the two could part.
      const std::string want = model.format(std::stod(value));
      // Oracle treats an empty text as null, so a model that writes nothing is matched by the word
      // cell gives for a null.
      EXPECT_EQ(got, want.empty() ? "NULL" : want) << text << " " << value;
    }
  }
}

// Good and bad texts share one table, because the dialect's reader decides which is which. The
// time cases carry a year and month, since Oracle takes missing ones from the current date.
TEST_F(FormatModels, TextsAreReadAsTheDialectReadsThem) {
  struct Case {
    const char* text;
    const char* model;
  };
  const Case cases[] = {
      {"17-DEC-80", "DD-MON-RR"},
      {"17-dec-1980", "DD-MON-RR"},
      {"01-JAN-49", "DD-MON-RR"},
      {"01-JAN-50", "DD-MON-RR"},
      {"29-FEB-2000", "DD-MON-YYYY"},
      {"1992-06", "YYYY-MM"},
      {"January 15, 1989, 11:00 A.M.", "Month dd, YYYY, HH:MI A.M."},
      {"30-11-1992 15:17", "DD-MM-YYYY HH24:MI"},
      {"1/2/1903", "MM/DD/YYYY"},
      {" 5 - 3 - 1999", "DD-MM-YYYY"},
      {"30.11.1992", "DD-MM-YYYY"},
      {"12:30 PM 1990-01-01", "HH:MI AM YYYY-MM-DD"},
      {"12:30 am 1990-01-01", "HH:MI PM YYYY-MM-DD"},
      {"19921130", "YYYYMMDD"},
      {"1992 Nov", "YYYY MON"},
      {"garbage", "DD-MON-RR"},
      {"17.DEC.80", "DD\"x\"MON\"x\"RR"},
      {"17-13-80", "DD-MM-RR"},
      {"29-FEB-1900", "DD-MON-YYYY"},
      {"17-DEC-80 10:00", "DD-MON-RR"},
      {"17-DEC", "DD-MON-RR"},
      {"25:00 2000-01", "HH24:MI YYYY-MM"},
      {"13:00 PM 2000-01", "HH:MI PM YYYY-MM"},
      {"10:61 2000-01", "HH24:MI YYYY-MM"},
      {"17-FOO-80", "DD-MON-RR"},
      {"10:00 XM 2000-01", "HH:MI AM YYYY-MM"},
      {"31-04-1990", "DD-MM-YYYY"},
      {"0000-01-01", "YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    dialect::DateModel model;
    ASSERT_FALSE(dialect::DateModel::parse(c.model, model)) << c.model;
    DateTime date;
    // The fixed date is the reader's stand for today. With it, RR reads 49 as 2049 and 50 as 1950,
    // and the server has to agree using its own clock.
    const Error want = model.read(c.text, DateTime{2000, 1, 1, 0, 0, 0}, date);
    Error e;
    const std::string got = cell(*scott_,
                                 std::string("SELECT TO_CHAR(TO_DATE(:1, '") + c.model +
                                     "'), 'YYYY-MM-DD HH24:MI:SS') FROM DUAL",
                                 c.text, e);
    // The codes are compared for readable texts too, so a text that one side reads and the other
    // refuses fails here.
    EXPECT_EQ(e.code, want.code) << c.text << " / " << c.model << ": " << e.text;
    // The date is filled by a successful read, so there is nothing to compare after an error.
    if (!want) {
      EXPECT_EQ(got, stored(date)) << c.text << " / " << c.model;
    }
  }
}

// Several statements take the model from a column, so its text is not known when the statement is
// translated. The others use constant models that the driver has to turn down.
TEST_F(FormatModels, WhatPostgresqlCannotWriteAsOracleIsRefused) {
  const char* statements[] = {
      "SELECT TO_CHAR(HIREDATE, ENAME) FROM EMP",
      "SELECT TO_CHAR(HIREDATE, 'YYYYSP') FROM EMP",
      "SELECT TO_CHAR(HIREDATE, 'DDTh') FROM EMP",
      "SELECT TO_CHAR(SAL, '99.9EEEE') FROM EMP",
      "SELECT TO_DATE(ENAME, JOB) FROM EMP",
      "SELECT TO_DATE(ENAME, 'J') FROM EMP",
      "SELECT TRUNC(HIREDATE, JOB) FROM EMP",
  };
  for (const char* sql : statements) {
    std::unique_ptr<Statement> st;
    Error e = scott_->prepare(sql, st);
    // The refusal may come from prepare or from execute; the test accepts both.
    if (!e) e = st->execute();
    EXPECT_EQ(e.code, 439) << sql << ": " << e.text;
  }
}

}  // namespace
}  // namespace kepla::engine
