// connect(): chooses the database from the environment and logs on to it.
// KEPLA_DATABASE names an embedded database file (unset: the file
// kepla/kepla.db under $XDG_DATA_HOME, or ~/.local/share); a postgresql://
// or postgres:// URI names a PostgreSQL server. A new embedded file
// is set up with SYSTEM (password KEPLA_SYSTEM_PASSWORD, default MANAGER)
// and, unless KEPLA_DEMO=0, the demo user SCOTT/TIGER.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/driver.h"
#include "engine/errors.h"
#include "engine/postgres/connection.h"
#include "engine/sqlite/setup.h"

namespace kepla::engine {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string database_path() {
  std::string path = env("KEPLA_DATABASE");
  if (!path.empty()) return path;
  std::filesystem::path base = env("XDG_DATA_HOME");
  if (base.empty()) base = std::filesystem::path(env("HOME")) / ".local" / "share";
  return (base / "kepla" / "kepla.db").string();
}

}  // namespace

Error connect(std::string_view user, std::string_view password, std::unique_ptr<Connection>& connection) {
  connection.reset();
  std::string path = database_path();
  if (postgres::names_postgres_server(path)) return postgres::log_on(path, user, password, connection);
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) return Error{kDatabaseUnavailable, oracle_message(kDatabaseUnavailable) + " (" + ec.message() + ")"};
  }
  sqlite::SetupOptions options;
  if (std::string pw = env("KEPLA_SYSTEM_PASSWORD"); !pw.empty()) options.system_password = pw;
  options.demo = env("KEPLA_DEMO") != "0";
  std::unique_ptr<sqlite::Session> session;
  if (Error e = sqlite::log_on(path, user, password, options, session)) return e;
  connection = sqlite::make_connection(std::move(session));
  return {};
}

}  // namespace kepla::engine
