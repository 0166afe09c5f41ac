#include "value/substitution.h"

#include <gtest/gtest.h>

namespace kepla::value {
namespace {


class Substitution : public ::testing::Test {
 protected:
  void SetUp() override {
    vars_.declare("AUDIT_COL1", Value("Creator     "));
    vars_.declare("AUDIT_COL2", Value("Tname"));
    vars_.declare("P_COLBOTT", Value("W+/B,W+/B,N,N,B/W"));
    vars_.declare("TAB_NAME", Value("EMP"));
    vars_.declare("EMPTY", Value(""));
    vars_.declare("ICNT1", Value(3));
    vars_.declare("NOVALUE");
    vars_.declare("AMP", Value("&tab_name"));
  }
  value::Variables vars_;
};

TEST_F(Substitution, FollowsTheRule) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"&Audit_col1, &Audit_col2", "Creator     , Tname"},  // blanks kept exactly
      {"COUNT(&audit_col2)", "COUNT(Tname)"},
      {"&p_colbott.", "W+/B,W+/B,N,N,B/W"},                // trailing "." consumed
      {"&p_colbott", "W+/B,W+/B,N,N,B/W"},
      {"&tab_name.X", "EMPX"},                             // "." joins to following text
      {"&TAB_NAME..", "EMP."},                             // only one "." belongs
      {"&unknown, &tab_name", "&unknown, EMP"},            // unknown stays in place
      {"&unknown. x", "&unknown. x"},                      // with its "."
      {"a & b", "a & b"},                                  // "&" before a blank
      {"x&", "x&"},                                        // "&" standing last
      {"&1abc", "&1abc"},                                  // "&" before a digit
      {"&&tab_name", "&EMP"},
      {"&SPACE_COL1 &Audit_Col1", "&SPACE_COL1 Creator     "},
      {"&Audit_col1XYZ", "Creator     "},                  // 10 significant characters
      {"&icnt1 rows", "&icnt1 rows"},                      // a number is left in place
      {"&novalue.", "&novalue."},                          // no value yet
      {"[&empty.]", "[]"},                                 // the empty text replaces
      {"\"&tab_name\"", "\"EMP\""},                        // quotes do not protect
      {"&amp", "&tab_name"},                               // inserted text not rescanned
      {"_&_x", "_&_x"},
  };
  for (const Case& c : cases) EXPECT_EQ(substitute(c.in, vars_), c.out) << c.in;
}

TEST(QuotedLiteral, NoValueCanEndTheLiteral) {
  struct Case {
    const char* value;
    const char* literal;
  };
  const Case cases[] = {
      {"EMP", "\"EMP\""},
      {"", "\"\""},
      {"O'BRIEN", "\"O''BRIEN\""},
      {"X\" OR \"1\"=\"1", "\"X\"\" OR \"\"1\"\"=\"\"1\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_literal(c.value), c.literal) << c.value;
}

}  // namespace
}  // namespace kepla::value
