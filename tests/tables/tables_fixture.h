// The fixture of the tables screen scenarios: a database of its own, SCOTT
// logged on with the catalog read, and helpers that run statements, read
// the tables list off the screen and describe a table through the access
// layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"
#include "tables/tables_screen.h"
#include "value/value.h"
#include "value/variables.h"

namespace kepla::tables::testing {

// One column of a described table.
struct DescribedColumn {
  std::string name;
  double size;
  std::string type;
};

class TablesScreenTest : public kepla::testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SCOTT", "TIGER");
    clear_status_messages();
  }

  // Runs the tables screen until the key script is used up.
  static void run_screen_until_keys_used() { EXPECT_THROW(O_DBU21(), screen::ScriptExhausted); }

  // Runs a new visit of the tables screen with the whole key script so far.
  void run_script() { ScenarioTest::run_script([] { O_DBU21(); }); }





  // The columns of a table as the server describes them; empty (with the
  // error cleared) when the table does not exist.
  static std::vector<DescribedColumn> describe(std::string_view table) {
    const std::string statement = "SELECT * FROM " + std::string(table);
    access::O_CRCURS("DESCRIBE", statement, 1);
    const std::size_t count =
        static_cast<std::size_t>(access::O_NUMFLD("DESCRIBE").number_or_zero());
    std::vector<DescribedColumn> columns;
    if (count != 0) {
      value::Value sizes(value::make_array(count, value::Value(0)));
      value::Value fetched(value::make_array(count, value::Value(0)));
      value::Value types(value::make_array(count, value::Value(" ")));
      value::Value names(value::make_array(count, value::Value(value::blanks(30))));
      access::O_DESCFL("DESCRIBE", sizes, fetched, types, names);
      for (std::size_t i = 0; i < count; ++i) {
        std::string name = (*names.array())[i].text();
        name.erase(name.find_last_not_of(' ') + 1);
        columns.push_back({name, (*sizes.array())[i].number_or_zero(),
                           std::string((*types.array())[i].text_or_empty())});
      }
    }
    access::O_CLCURS("DESCRIBE");
    access::O_ERRCLEAR();
    return columns;
  }

  // ZSECRET, a table listed to SCOTT that SCOTT may not read: Enter (its
  // structure) and F4 (its rows) each tell the server's refusal, message.
  void expect_refused_read_told(std::string_view message) {
    for (const int key : {screen::kEnter, screen::kF4}) {
      type("Z");
      keys({key});
      run_screen_until_keys_used();
      ASSERT_EQ(trimmed_at(highlighted_row(), 2, 33), "ZSECRET");
      EXPECT_NE(row_text(24).find(message), std::string::npos) << key << ": " << row_text(24);
    }
  }

 private:
};

}  // namespace kepla::tables::testing
