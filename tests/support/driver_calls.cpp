/*
 * Opens connections and runs statements for driver tests; a failed connect is recorded by EXPECT,
 * so the caller carries on, while run hands back the first engine error without reporting it.
 */
#include "support/driver_calls.h"

#include <gtest/gtest.h>

namespace kepla::test_support {

std::unique_ptr<engine::Connection> logon(const char* user, const char* password) {
  std::unique_ptr<engine::Connection> c;
  engine::Error e = engine::connect(user, password, c);
  EXPECT_FALSE(e) << e.text;
  return c;
}

engine::Error run(engine::Connection& c, const std::string& sql, std::vector<engine::Cell> binds) {
  std::unique_ptr<engine::Statement> st;
  if (engine::Error e = c.prepare(sql, st)) return e;
  for (std::size_t i = 0; i < binds.size(); ++i)
    if (engine::Error e = st->bind(static_cast<int>(i + 1), binds[i])) return e;
  return st->execute();
}

}  // namespace kepla::test_support
