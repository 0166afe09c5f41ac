// Logging on to an embedded database file: opening it, creating it on first
// use (engine tables, the SYSTEM user, the spaces SYSTEM and USERS, and
// unless switched off the demo user SCOTT with its tables), and checking
// the user's password and CONNECT right.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/driver.h"
#include "engine/sqlite/session.h"

namespace kepla::engine::sqlite {

struct SetupOptions {
  std::string system_password = "MANAGER";
  bool demo = true;
};

// Opens path (its directory must exist), sets it up when new, and logs on
// user/password into session. ORA-01017 for a wrong user or password,
// ORA-01045 for a user without CONNECT.
Error log_on(const std::string& path, std::string_view user, std::string_view password,
             const SetupOptions& options, std::unique_ptr<Session>& session);

}  // namespace kepla::engine::sqlite
