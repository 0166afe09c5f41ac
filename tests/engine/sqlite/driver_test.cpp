#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/sqlite/scratch_database.h"

namespace kepla::engine {
namespace {

TEST(Driver, LogsOnToTheSeededDatabase) {
  test_support::ScratchDatabase scratch;
  std::unique_ptr<Connection> c;
  Error e = connect("scott", "tiger", c);
  ASSERT_FALSE(e) << e.text;
  EXPECT_EQ(c->user(), "SCOTT");
}

}  // namespace
}  // namespace kepla::engine
