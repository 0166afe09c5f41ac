/*
 * Checks the starting values that declare_program_state and declare_settings put into an empty
 * Variables table, and that substitute replaces an &name in a template with the colour setting of
 * that name.
 */
#include "frame/state.h"

#include <gtest/gtest.h>

#include "value/substitution.h"

namespace kepla::frame {
namespace {

TEST(ProgramState, InitialValues) {
  value::Variables vars;
  declare_program_state(vars);
  for (const char* name : {"A_OWNER", "A_TABLE", "A_COL"}) {
    const value::Value& a = vars.at(name);
    ASSERT_TRUE(a.is_array()) << name;
    ASSERT_EQ(a.array()->size(), 21u) << name;
    // The elements of A_COL are 30 blanks wide, those of the other two arrays 20; they are filled
    // with blanks, not empty.
    std::size_t width = std::string(name) == "A_COL" ? 30 : 20;
    for (const value::Value& e : *a.array()) EXPECT_EQ(e.text(), std::string(width, ' '));
  }
  EXPECT_EQ(vars.at("M_USERID").text(), std::string(20, ' '));
  EXPECT_EQ(vars.at("OISCAT").text(), std::string(22, ' '));
  EXPECT_EQ(vars.at("M_TRIES").number(), 1);
  EXPECT_EQ(vars.at("MEN_VAR1").number(), 0);
  for (std::string_view name : kCatalogNames) EXPECT_TRUE(vars.at(name).is_nil()) << name;
}

TEST(Settings, ColourSettingsReachTemplates) {
  value::Variables vars;
  declare_settings(vars);
  EXPECT_EQ(substitute("&p_colback", vars), "N/BG,N/BG,N,N,BG/N");
  // The dot ends the name and does not appear in the result.
  EXPECT_EQ(substitute("&p_colerrbo.", vars), "W/R+,W/R+,N,N,R/W");
  EXPECT_EQ(substitute("&P_COLMENLE", vars), "GR+/W,GR/B,N,N,B/GR");
  EXPECT_FALSE(vars.at("P_BELL_ON").logical());
}

}  // namespace
}  // namespace kepla::frame
