// Number format models as TO_CHAR writes numbers, and the model errors.
#include "engine/dialect/number_model.h"

#include <gtest/gtest.h>

#include "engine/errors.h"

namespace kepla::engine::dialect {
namespace {

// Checks how numbers are written, with a format model and without one, and which model texts are
// refused. Each case pairs a value and a model with the exact text, blanks included, because
// column width is part of the result.
struct Case {
  double value;
  const char* model;
  const char* text;
};

TEST(NumberModel, WritesNumbersAsOracle) {
  // A model without FM keeps a column for the sign, so "999" gives four characters, or four hashes
  // when the number does not fit. Rounding comes before that test: 999.999 becomes 1000.00 and
  // overflows "999.99", while 999.994 still fits. The double for 2.675 lies slightly below it, yet
  // must print as 2.68.
  const Case cases[] = {
      {123, "999", " 123"},
      {-123, "999", "-123"},
      {1234, "999", "####"},
      {-1234, "999", "####"},
      {0, "999", "   0"},
      {0.5, "999", "   1"},
      {1234.5, "9,999.99", " 1,234.50"},
      {-1234.5, "9,999.99", "-1,234.50"},
      {123, "9,999", "   123"},
      {0.5, "99.99", "   .50"},
      {-0.5, "99.99", "  -.50"},
      {12, "0999", " 0012"},
      {12, "9099", "  012"},
      {123, "$9,999", "   $123"},
      {-123, "$999", "-$123"},
      {123, "S999", "+123"},
      {-5, "S999", "  -5"},
      {5, "999S", "  5+"},
      {-5, "999S", "  5-"},
      {-5, "999MI", "  5-"},
      {5, "999MI", "  5 "},
      {-5, "999PR", "  <5>"},
      {5, "999PR", "   5 "},
      {0, "B999", "    "},
      {2.675, "9.99", " 2.68"},
      {-2.5, "9", "-3"},
      {1.5, "FM999.99", "1.5"},
      {1, "FM9.99", "1."},
      {1, "FM9.00", "1.00"},
      {-42, "FM999", "-42"},
      {12.345, "99V99", " 1235"},
      {1234, "9.99EEEE", " 1.23E+03"},
      {0.000123, "9.9EEEE", " 1.2E-04"},
      {999.999, "999.99", "#######"},
      {999.994, "999.99", " 999.99"},
  };
  for (const Case& c : cases) {
    NumberModel model;
    ASSERT_FALSE(NumberModel::parse(c.model, model)) << c.model;
    EXPECT_EQ(model.format(c.value), c.text) << c.value << " " << c.model;
  }
}

TEST(NumberModel, RefusesTextsThatAreNoModel) {
  // "FM" alone is refused because it has no digit positions.
  for (const char* bad : {"", "X99", "9.9.9", "99MI9", "S99S", ",99", "9.9,9", "$$99", "MI99", "FM", "9V9.9"}) {
    NumberModel model;
    EXPECT_EQ(NumberModel::parse(bad, model).code, kInvalidNumberFormat) << bad;
  }
}

TEST(NumberModel, WritesNumbersWithoutModel) {
  // The sum 0.1 + 0.2 is not exactly 0.3 as a double, but its stray last digits must not show.
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {0.5, ".5"}, {-0.5, "-.5"}, {1234, "1234"}, {-12.25, "-12.25"}, {0.1 + 0.2, ".3"},
      {1e20, "100000000000000000000"}, {0.00012, ".00012"}, {1.5e45, "1.5E+45"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(number_text(value), text) << value;
}

}  // namespace
}  // namespace kepla::engine::dialect
