// The fixture of the users screen scenarios: a database of its own, SYSTEM
// logged on with the catalog read, and helpers that run statements, keep a
// key script, read the users list and the Rights box off the screen and
// try a logon with the rights a user was given.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "access/control.h"
#include "access/logon.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"
#include "users/users_screen.h"
#include "value/value.h"
#include "value/variables.h"

namespace kepla::users::testing {

// What a user may do on a logon of its own.
struct Rights {
  bool logs_on = false;
  bool creates_tables = false;
  bool grants = false;
  friend bool operator==(const Rights&, const Rights&) = default;
};

inline void PrintTo(const Rights& r, std::ostream* os) {
  *os << "{logs_on " << r.logs_on << ", creates_tables " << r.creates_tables << ", grants "
      << r.grants << "}";
}

class UsersScreenTest : public kepla::testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SYSTEM", "MANAGER");
    clear_status_messages();
  }

  // Runs a statement as the given user on a logon of its own, then logs on
  // as SYSTEM again.
  void run_as(std::string_view user, std::string_view password, std::string_view statement) {
    release_logons();
    access::O_LOGON(std::string(user), std::string(password));
    ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0) << access::O_ERRMESS().text_or_empty();
    run(statement);
    release_logons();
    log_on("SYSTEM", "MANAGER");
  }

  // Tries what the user may do on a logon of its own (creating and dropping
  // a table, granting connect to a new user and taking it back), then logs
  // on as the operator again. The logon's error stays visible to the caller in logon_error.
  Rights rights_of(std::string_view user, std::string_view password,
                   std::string_view operator_user = "SYSTEM",
                   std::string_view operator_password = "MANAGER") {
    Rights r;
    release_logons();
    access::O_LOGON(std::string(user), std::string(password));
    logon_error_ = access::O_ERRNO().number_or_zero();
    if (logon_error_ == 0) {
      r.logs_on = true;
      access::O_INSTRU("CREATE TABLE RIGHTS_PROBE(A NUMBER)");
      r.creates_tables = access::O_ERRNO().number_or_zero() == 0;
      if (r.creates_tables) access::O_INSTRU("DROP TABLE RIGHTS_PROBE");
      access::O_ERRCLEAR();
      access::O_INSTRU("GRANT CONNECT TO RIGHTS_PROBE IDENTIFIED BY PROBE");
      r.grants = access::O_ERRNO().number_or_zero() == 0;
      if (r.grants) access::O_INSTRU("REVOKE CONNECT FROM RIGHTS_PROBE");
      access::O_ERRCLEAR();
    }
    release_logons();
    log_on(operator_user, operator_password);
    clear_status_messages();
    return r;
  }
  double logon_error() const { return logon_error_; }

  // Runs the users screen until the key script is used up.
  static void run_screen_until_keys_used() { EXPECT_THROW(O_DBU11(), screen::ScriptExhausted); }

  // Runs a new visit of the users screen with the whole key script so far.
  void run_script() { ScenarioTest::run_script([] { O_DBU11(); }); }




  // The Rights box's row of marks, as "√√ " (Conn, Res, Dba).
  static std::string rights_marks() {
    return text_at(4, 43, 1) + text_at(4, 48, 1) + text_at(4, 52, 1);
  }

  // A catalog entry edited to name a table or column the server lacks: the
  // screen opens with the error naming that entry, on either driver.
  void expect_missing_catalog_objects_named() {
    struct Case {
      const char* entry;
      const char* value;
      const char* message;
    };
    const Case cases[] = {
        {"USER_TABLE", "NOSUCHTAB", "Catalog USER_TABLE: NOSUCHTAB does not exist"},
        {"AUDIT_TABL", "SYSTEM.NOSUCHTAB", "Catalog AUDIT_TABL: SYSTEM.NOSUCHTAB does not exist"},
        {"USER_COL1", "NOSUCHCOL", "Catalog USER_TABLE: column not in SYSTEM.SYSUSERLIST"},
    };
    for (const Case& c : cases) {
      value::Value& entry = variable(c.entry);
      const value::Value kept = entry;
      entry = value::Value(c.value);
      run_screen_until_keys_used();
      EXPECT_EQ(trimmed_at(24, 5, 59), std::string(" Error:") + c.message) << row_text(24);
      entry = kept;
    }
  }

 private:
  double logon_error_ = 0;
};

}  // namespace kepla::users::testing
