#include "support/scenario.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "access/control.h"
#include "access/logon.h"
#include "access/pool.h"
#include "access/state.h"
#include "catalog/catalog_table.h"
#include "frame/publicdec.h"
#include "frame/state.h"
#include "frame/status_line.h"
#include "screen/backend.h"
#include "screen/dates.h"
#include "screen/form.h"
#include "screen/format.h"
#include "screen/headless/headless_backend.h"
#include "screen/input.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::testing {

void ScenarioTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("kepla_scenario_") + std::to_string(::getpid()) + "_" +
                     info->test_suite_name() + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  directory_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(directory_);
  std::filesystem::create_directories(directory_);
  ::setenv("KEPLA_DATABASE", database().c_str(), 1);
  ::setenv("XDG_STATE_HOME", (directory_ / "state").c_str(), 1);
  release_logons();

  screen::use_headless_backend();
  screen::reset_input();
  screen::reset_menu();
  screen::reset_form();
  screen::set_date_format("dd/mm/yy");

  value::program_variables().clear();
  frame::declare_program_state();
  frame::PUBLICDEC();
  status_messages_.clear();
  frame::set_status_observer(
      [this](std::string_view message) { status_messages_.emplace_back(message); });
}

// Needs directory_ to be set, so SetUp calls it only after building the path; a fixture may
// override it to use a server.
std::string ScenarioTest::database() const { return (directory_ / "kepla.db").string(); }

void ScenarioTest::TearDown() {
  // The observer holds a pointer to this fixture and must go before the fixture does, or a later
  // message would be written into a destroyed object.
  frame::set_status_observer({});
  release_logons();
  screen::reset_input();
  screen::reset_menu();
  screen::reset_form();
  screen::use_backend(nullptr);
  value::program_variables().clear();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void ScenarioTest::release_logons() {
  access::pool_inject_failure(0);
  // The bound of 100 ends the loop even if a logout leaves current_logon set; the pointers are
  // then cleared by hand, before the pool is released.
  for (int i = 0; i < 100 && access::state().current_logon; ++i) access::O_LOGOUT("R");
  access::AccessState& s = access::state();
  s.first_logon = nullptr;
  s.current_logon = nullptr;
  s.first_cursor = nullptr;
  s.last_cursor = nullptr;
  access::pool_release_all();
}

// Mimics a new start of the program on the same database: unlike SetUp it keeps the directory, the
// environment variable and the status observer.
void ScenarioTest::start_again() {
  release_logons();
  screen::reset_input();
  value::program_variables().clear();
  frame::declare_program_state();
  frame::PUBLICDEC();
  status_messages_.clear();
}

void ScenarioTest::log_on(std::string_view user, std::string_view password) {
  access::O_LOGON(std::string(user), std::string(password));
  // A failed ASSERT leaves only this function, so the calling test goes on unless it checks for
  // the failure itself.
  ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0) << access::O_ERRMESS().text_or_empty();
  variable("M_USERID") = value::Value(screen::fit_text(value::upper(user), 20));
  open_catalog();
}

void ScenarioTest::run(std::string_view statement) {
  access::O_INSTRU(std::string(statement));
  ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0) << statement << ": " << access::O_ERRMESS().text_or_empty();
}

void ScenarioTest::open_catalog() { catalog::open_catalog(); }

void ScenarioTest::keys(std::initializer_list<int> codes) { screen::push_keys(codes); }

void ScenarioTest::type(std::string_view text) { screen::push_text(text); }

std::string ScenarioTest::row_text(int row) { return screen::screen_text(row); }

std::string ScenarioTest::text_at(int row, int col, int length) {
  return screen::screen_text(row, col, length);
}

std::string ScenarioTest::colour_at(int row, int col) { return screen::cell_colour(row, col); }

value::Value& ScenarioTest::variable(std::string_view name) {
  return value::program_variables().at(name);
}

// k counts from 1: element 1 is index 0. A k of 0 would wrap to a huge index.
value::Value& ScenarioTest::element(std::string_view array, int k) {
  return (*variable(array).array())[static_cast<std::size_t>(k - 1)];
}

std::string ScenarioTest::trimmed_at(int row, int col, int length) {
  std::string text = screen::screen_text(row, col, length);
  // On an all-blank text the search gives npos, and npos + 1 is 0, so the whole string is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ScenarioTest::listed_names() {
  std::vector<std::string> names;
  for (int row = 3; row <= 13; ++row) {
    std::string text = trimmed_at(row, 2, 33);
    if (text.empty()) break;
    names.push_back(text);
  }
  return names;
}

int ScenarioTest::highlighted_row() {
  for (int row = 3; row <= 13; ++row) {
    if (screen::cell_colour(row, 2) == "W+/B") return row;
  }
  return -1;
}

void ScenarioTest::add_text(std::string_view text) {
  // Going through unsigned char keeps bytes above 127 positive: 0xC4 is queued as 196, not as a
  // negative key code.
  for (unsigned char c : text) script_.push_back(c);
}

// script_ is not emptied, so keys added between calls extend the same run. The routine must still
// be waiting for a key when they end; returning normally fails the test.
void ScenarioTest::run_script(const std::function<void()>& screen_routine) {
  screen::push_keys(script_);
  EXPECT_THROW(screen_routine(), screen::ScriptExhausted);
}

}  // namespace kepla::testing
