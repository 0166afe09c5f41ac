// A test fixture for the access layer: every test gets a database of its
// own (a new file, created by the engine with SYSTEM/MANAGER and
// SCOTT/TIGER and the demo tables) and leaves no logon, cursor or pool
// behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "access/logon.h"
#include "access/pool.h"
#include "access/state.h"
#include "value/value.h"

namespace kepla::access::testing {

class AccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = std::filesystem::temp_directory_path() /
                 ("kepla_access_" + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                  "_" + info->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    ::setenv("KEPLA_DATABASE", (directory_ / "kepla.db").c_str(), 1);
    release_everything();
  }

  void TearDown() override {
    release_everything();
    std::filesystem::remove_all(directory_);
  }

  // Log every logon off (rolling back), so that the pool goes.
  static void release_everything() {
    pool_inject_failure(0);
    for (int i = 0; i < 100 && state().current_logon; ++i) O_LOGOUT("R");
    AccessState& s = state();
    s.first_logon = nullptr;
    s.current_logon = nullptr;
    s.first_cursor = nullptr;
    s.last_cursor = nullptr;
    pool_release_all();
  }

  void logon_scott() {
    O_LOGON("SCOTT", "TIGER");
    ASSERT_EQ(O_ERRNO().number(), 0) << O_ERRMESS().text();
  }

  static double errno_() { return O_ERRNO().number(); }
  static std::string errmess() { return O_ERRMESS().text(); }

 private:
  std::filesystem::path directory_;
};

}  // namespace kepla::access::testing
