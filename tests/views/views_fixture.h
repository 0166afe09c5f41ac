// The fixture of the views screen scenarios: a database of its own, SCOTT
// logged on with the catalog read, and helpers that run statements, read
// the views list and the text box off the screen and ask the engine
// whether a view exists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "access/control.h"
#include "access/cursor.h"
#include "access/logon.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"
#include "value/value.h"
#include "value/variables.h"
#include "views/views_screen.h"

namespace kepla::views::testing {

// The defining query of the demo view as the engine keeps it.
inline constexpr std::string_view kDemoViewText =
    "SELECT EMPNO, ENAME, JOB, SAL, COMM FROM EMP WHERE DEPTNO = 30 ORDER BY EMPNO";

class ViewsScreenTest : public kepla::testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SCOTT", "TIGER");
    clear_status_messages();
  }

  // Runs a statement as SYSTEM, then logs SCOTT on again.
  void run_as_system(std::string_view statement) {
    release_logons();
    access::O_LOGON("SYSTEM", "MANAGER");
    run(statement);
    release_logons();
    log_on("SCOTT", "TIGER");
    clear_status_messages();
  }

  // Runs the views screen until the key script is used up.
  static void run_screen_until_keys_used() { EXPECT_THROW(O_DBU22(), screen::ScriptExhausted); }

  // Runs a new visit of the views screen with the whole key script so far.
  void run_script() { ScenarioTest::run_script([] { O_DBU22(); }); }




  // The rows of the text box's viewer (rows 7-15, columns 41-74), trimmed
  // and joined by one blank; empty rows are left out.
  static std::string text_box() {
    std::string joined;
    for (int row = 7; row <= 15; ++row) {
      const std::string line = trimmed_at(row, 41, 34);
      if (line.empty()) continue;
      if (!joined.empty()) joined += ' ';
      joined += line;
    }
    return joined;
  }

  // True when the engine can read the view or table SCOTT.name.
  static bool exists(std::string_view name) {
    access::O_CRCURS("EXISTS", "SELECT * FROM SCOTT." + std::string(name), 1);
    const bool found = access::O_ERRNO().number_or_zero() == 0;
    access::O_CLCURS("EXISTS");
    access::O_ERRCLEAR();
    return found;
  }
};

}  // namespace kepla::views::testing
