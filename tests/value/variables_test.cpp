/*
 * Checks how variables are found by name, how scopes hide them and how long references to them
 * hold. Lookup ignores case and compares ten characters at most.
 */
#include "value/variables.h"

#include <gtest/gtest.h>

namespace kepla::value {
namespace {

TEST(Variables, NamesAreCaseInsensitiveAndSignificantToTen) {
  Variables vars;
  vars.declare("Audit_col1", Value("Creator"));
  ASSERT_NE(vars.find("AUDIT_COL1"), nullptr);
  EXPECT_EQ(vars.find("audit_col1")->text(), "Creator");
  // Cut to ten characters this is AUDIT_COL1, whereas the nine of AUDIT_COL below match nothing.
  EXPECT_EQ(vars.find("AUDIT_COL1_EXTRA")->text(), "Creator");
  EXPECT_EQ(vars.find("AUDIT_COL"), nullptr);
}

TEST(Variables, ScreenScopesHideAndEnd) {
  Variables vars;
  vars.declare_global("TAB_NAME", Value("GLOBAL"));
  {
    ScreenScope scope(vars);
    vars.declare("TAB_NAME", Value("LOCAL"));
    vars.declare("ONLY_HERE", Value(1));
    EXPECT_EQ(vars.find("tab_name")->text(), "LOCAL");
    // Declared as global inside the scope, so it outlives it.
    vars.declare_global("M_USERID", Value("SCOTT"));
  }
  EXPECT_EQ(vars.find("TAB_NAME")->text(), "GLOBAL");
  EXPECT_EQ(vars.find("ONLY_HERE"), nullptr);
  EXPECT_EQ(vars.find("M_USERID")->text(), "SCOTT");
}

TEST(Variables, ReferencesStayValidWhileTheScopeLives) {
  Variables vars;
  Value& first = vars.declare_global("FIRST", Value("x"));
  // Many later declarations must not move the first value, since callers keep references to it.
  for (int i = 0; i < 1000; ++i) vars.declare_global(std::to_string(i), Value(i));
  vars.push_scope();
  vars.push_scope();
  EXPECT_EQ(first.text(), "x");
  first = Value("y");
  EXPECT_EQ(vars.at("first").text(), "y");
}

}  // namespace
}  // namespace kepla::value
