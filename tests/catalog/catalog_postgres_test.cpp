// The Catalog menu against PostgreSQL: leaving it checks each entry on the
// server's own dictionary, so the defaults pass without a word and an entry
// naming a table the server lacks is told before it is saved.
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog_menu.h"
#include "frame/frame.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "support/postgres_scenario.h"
#include "support/scenario.h"
#include "value/text.h"

namespace kepla::catalog {
namespace {

using namespace screen;

class CatalogMenuTest : public testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SCOTT", "TIGER");
    frame::SCRDRAW("Main");
  }
};

using CatalogOnPostgres = testing::OnPostgres<CatalogMenuTest>;

TEST_F(CatalogOnPostgres, TheDefaultsAreSavedWithoutAWarning) {
  keys({kEsc});
  EXPECT_TRUE(O_DBU31()) << row_text(24);
}

TEST_F(CatalogOnPostgres, AnEntryNamingAMissingTableIsToldBeforeItIsSaved) {
  variable("MEN_VAR1") = value::Value(1);
  keys({kEnter, kEnter});
  type("nosuchtab");
  for (int i = 0; i < 21; ++i) keys({kDel});
  keys({kEnter, kEsc, kEsc});
  EXPECT_THROW(O_DBU31(), ScriptExhausted);
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:Catalog USER_TABLE: SCOTT.NOSUCHTAB does not exist")
      << row_text(24);
  EXPECT_EQ(value::trim(variable("USER_TABLE").text()), "SCOTT.SYSUSERLIST") << "not saved";
}

}  // namespace
}  // namespace kepla::catalog
