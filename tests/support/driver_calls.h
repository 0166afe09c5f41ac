// Calls on driver.h that the driver tests of every engine share: a logon
// that the test expects to succeed, and a statement run with its binds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"

namespace kepla::test_support {

// Logs on as user/password; a failure is a test failure (its text in the
// message) and gives a null connection.
std::unique_ptr<engine::Connection> logon(const char* user, const char* password);

// Prepares sql on c, binds binds to positions 1, 2, ... and executes it;
// the first error on the way, or none. Rows of a query are not fetched.
engine::Error run(engine::Connection& c, const std::string& sql, std::vector<engine::Cell> binds = {});

}  // namespace kepla::test_support
