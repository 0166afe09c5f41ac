// The fixture of the SQL window's scenarios, on the embedded engine or
// (through support/postgres_scenario.h) PostgreSQL: SCOTT logged on, and
// readers of the editor's text and of counts.
#pragma once

#include <string>

#include "lists/list_query.h"
#include "screen/headless/headless_backend.h"
#include "sql/sql_window.h"
#include "support/scenario.h"
#include "value/text.h"
#include "value/value.h"
#include "value/variables.h"

namespace kepla::sql {

class SqlWindowTest : public testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SCOTT", "TIGER");
    clear_status_messages();
  }

  static void run_window() { EXPECT_THROW(O_DBU41(), screen::ScriptExhausted); }

  // run_script on the SQL window from an empty editor: each replay of the
  // script starts as the first visit did.
  void replay() {
    if (value::Value* text = value::program_variables().find(kSqlTextName)) *text = value::Value("");
    run_script(O_DBU41);
  }

  // The editor's text rows (3-14, columns 2-75; column 76 holds the wrap
  // marks), trimmed, joined by one blank; empty rows left out.
  static std::string editor_text() {
    std::string joined;
    for (int row = 3; row <= 14; ++row) {
      const std::string line = trimmed_at(row, 2, 74);
      if (line.empty()) continue;
      if (!joined.empty()) joined += ' ';
      joined += line;
    }
    return joined;
  }

  // The status line's message (row 24, columns 12-68) with the figure
  // before " ms" written as N: "14 rows, N ms".
  static std::string status_text() {
    std::string text = trimmed_at(24, 12, 57);
    const std::size_t ms = text.rfind(" ms");
    if (ms == std::string::npos) return text;
    std::size_t figure = ms;
    while (figure > 0 && text[figure - 1] >= '0' && text[figure - 1] <= '9') --figure;
    return text.substr(0, figure) + "N" + text.substr(ms);
  }

  // A count of the engine, as a number.
  static double count_of(const std::string& query) {
    value::Value raw(value::blanks(lists::kCountWidth));
    value::Value number(0);
    lists::count_rows(query, raw, number);
    return number.number_or_zero();
  }
};

}  // namespace kepla::sql
