// The scenario fixture for screen tests: every test runs a real screen of
// the program on the headless backend (a key script instead of a keyboard)
// against a real engine database of its own.
//
// SetUp gives each test:
//   1. a new temporary directory with KEPLA_DATABASE pointing into it (the
//      engine creates the database, with SYSTEM/MANAGER and SCOTT/TIGER and
//      the demo tables, on the first logon), or the database() a derived
//      fixture names (a PostgreSQL one: support/postgres_scenario.h), and
//      XDG_STATE_HOME pointing into it (the SQL window's history file);
//   2. the headless backend with an empty key script, the screen, keys,
//      menus and forms reset;
//   3. fresh program-wide state and settings (the variables cleared, then
//      declare_program_state and PUBLICDEC, which binds F3 to BELL_SET),
//      the date format "dd/mm/yy";
//   4. a recorder of every KEP_STATUS message.
// TearDown logs every logon off, gives the access layer's pool back, ends
// the backend and forgets the variables, so tests are independent.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

#include "value/value.h"

namespace kepla::testing {

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Logs on as user/password through O_LOGON (the test fails when the logon
  // is refused), sets M_USERID to the user id in upper case padded to 20,
  // and runs the start-up's catalog steps: the check, the creation when it
  // finds no rows, the read; so the catalog names are set.
  void log_on(std::string_view user, std::string_view password);

  // Runs the start-up's catalog steps alone (for a logon made otherwise).
  static void open_catalog();

  // Runs a statement through O_INSTRU on the current logon; the test fails
  // (with the server's message) when it is refused.
  static void run(std::string_view statement);

  // Appends keys, or the character codes of a text, to the key script.
  static void keys(std::initializer_list<int> codes);
  static void type(std::string_view text);

  // The 80 characters of a row, length characters from col on (UTF-8), and
  // the colour pair of a cell ("W+/B").
  static std::string row_text(int row);
  static std::string text_at(int row, int col, int length);
  static std::string colour_at(int row, int col);

  // The text at row, col over length characters, trailing blanks removed.
  static std::string trimmed_at(int row, int col, int length);

  // The names a list box shows in rows 3-13 from column 2 (33 columns), top
  // to bottom, trimmed, up to the first empty row; and the row whose name is
  // highlighted (the enhanced colour W+/B), or -1.
  static std::vector<std::string> listed_names();
  static int highlighted_row();

  // A key script kept by the test: run_script runs a new visit of the
  // screen with the whole script so far, until the script is used up, so a
  // test can look at the screen at several points of one flow (as long as
  // no earlier point changed the database).
  void add_keys(std::initializer_list<int> codes) { script_.insert(script_.end(), codes); }
  void add_text(std::string_view text);
  void run_script(const std::function<void()>& screen);

  // A program-wide variable (it must exist) and an element (from 1) of a
  // program-wide array.
  static value::Value& variable(std::string_view name);
  static value::Value& element(std::string_view array, int k);

  // The messages KEP_STATUS showed since SetUp (or the last clear), in order.
  const std::vector<std::string>& status_messages() const { return status_messages_; }
  void clear_status_messages() { status_messages_.clear(); }

  // The database KEPLA_DATABASE names for the test: the embedded file in
  // the test's directory, unless a derived fixture names another.
  virtual std::string database() const;

  // The test's own directory (its database lives there).
  const std::filesystem::path& directory() const { return directory_; }

  // Logs every logon off (rolling back) and gives the pool back.
  static void release_logons();

  // A new run of the program on the same database: logons released, the
  // variables forgotten and declared fresh (state and PUBLICDEC), the
  // status messages forgotten; the screen and the key script stay.
  void start_again();

 private:
  std::filesystem::path directory_;
  std::vector<std::string> status_messages_;
  std::vector<int> script_;
};

}  // namespace kepla::testing
