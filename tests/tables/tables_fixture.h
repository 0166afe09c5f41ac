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

  // Runs a statement through O_INSTRU; the test fails when it is refused.
  static void run(std::string_view statement) {
    access::O_INSTRU(std::string(statement));
    ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0)
        << statement << ": " << access::O_ERRMESS().text_or_empty();
  }

  // Runs the tables screen until the key script is used up.
  static void run_screen_until_keys_used() { EXPECT_THROW(O_DBU21(), screen::ScriptExhausted); }

  // A key script kept by the test: each run_script runs a new visit with
  // the whole script so far, so a test can look at the screen at several
  // points of one flow (as long as no earlier point changed the database).
  void add_keys(std::initializer_list<int> codes) { script_.insert(script_.end(), codes); }
  void add_text(std::string_view text) {
    for (unsigned char c : text) script_.push_back(c);
  }
  void run_script() {
    screen::push_keys(script_);
    run_screen_until_keys_used();
  }

  // The names the tables box shows, top to bottom, trimmed.
  static std::vector<std::string> listed_names() {
    std::vector<std::string> names;
    for (int row = 3; row <= 13; ++row) {
      std::string text = screen::screen_text(row, 2, 33);
      text.erase(text.find_last_not_of(' ') + 1);
      if (text.empty()) break;
      names.push_back(text);
    }
    return names;
  }

  // The row of the tables box whose name is highlighted, or -1.
  static int highlighted_row() {
    for (int row = 3; row <= 13; ++row) {
      if (screen::cell_colour(row, 2) == "W+/B") return row;
    }
    return -1;
  }

  // The text at row, col over length characters, trailing blanks removed.
  static std::string trimmed_at(int row, int col, int length) {
    std::string text = screen::screen_text(row, col, length);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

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

 private:
  std::vector<int> script_;
};

}  // namespace kepla::tables::testing
