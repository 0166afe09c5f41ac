// The database named as every libpq program names it, on the throw-away
// cluster: a connection string, a service of a service file, a URI that
// leaves the host to PGHOST and PGPORT, the password file for a password left
// empty, libpq's default user for a user id left empty, and KEPLA's
// application name unless the user sets one. Each case runs in a temporary
// HOME with only its own libpq variables set.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/errors.h"
#include "engine/postgres/connection.h"
#include "support/scratch_server.h"

namespace kepla::engine {
namespace {

using test_support::ScratchServer;

// The libpq variables a case may set; every one is cleared before it runs.
const char* const kLibpqVariables[] = {"PGHOST",        "PGPORT",     "PGDATABASE",  "PGUSER",
                                       "PGSERVICE",     "PGSERVICEFILE", "PGPASSFILE", "PGPASSWORD",
                                       "PGAPPNAME",     "PGCONNECT_TIMEOUT", "PGSSLMODE", "HOME"};

class LibpqSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    KEPLA_NEED_SERVER(server_);
    for (const char* name : kLibpqVariables) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
    home_ = std::filesystem::temp_directory_path() / ("kepla-libpq-" + std::to_string(getpid()));
    std::filesystem::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    // postgresql://127.0.0.1:PORT/kepla_test
    const std::string& uri = server_.uri();
    const std::size_t colon = uri.rfind(':'), slash = uri.rfind('/');
    port_ = uri.substr(colon + 1, slash - colon - 1);
  }

  void TearDown() override {
    for (const char* name : kLibpqVariables) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    setenv("KEPLA_DATABASE", server_.uri().c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

  // A file of the temporary HOME, readable by its owner only (libpq ignores
  // a password file that others may read).
  std::string write_file(const std::string& name, const std::string& text) {
    const std::filesystem::path path = home_ / name;
    std::ofstream(path) << text;
    chmod(path.c_str(), 0600);
    return path.string();
  }

  // Logs on to database as user/password: the logged-on user, or the error.
  std::string log_on(const std::string& database, const char* user, const char* password) {
    setenv("KEPLA_DATABASE", database.c_str(), 1);
    std::unique_ptr<Connection> connection;
    if (Error e = connect(user, password, connection)) return e.text;
    connection_ = std::move(connection);
    return connection_->user();
  }

  // The application name of SCOTT's session, as the administrator sees it.
  std::string scott_application_name() {
    const char* keys[] = {"dbname", nullptr};
    const char* values[] = {server_.admin_uri().c_str(), nullptr};
    PGconn* admin = PQconnectdbParams(keys, values, 1);
    PGresult* res = PQexec(admin, "SELECT application_name FROM pg_stat_activity WHERE usename = 'scott'");
    std::string name = PQntuples(res) == 1 ? PQgetvalue(res, 0, 0) : "(no session)";
    PQclear(res);
    PQfinish(admin);
    return name;
  }

  ScratchServer server_;
  std::map<std::string, std::string> saved_;
  std::filesystem::path home_;
  std::string port_;
  std::unique_ptr<Connection> connection_;
};

TEST_F(LibpqSettings, TheDatabaseIsAConnectionStringAServiceOrAUriLibpqCompletes) {
  const std::string service_file = write_file("services.conf", "[kepla]\nhost=127.0.0.1\nport=" + port_ +
                                                                   "\ndbname=kepla_test\n");
  struct Case {
    const char* what;
    std::string database;
    std::vector<std::pair<const char*, std::string>> environment;
  };
  const Case cases[] = {
      {"connection string", "host=127.0.0.1 port=" + port_ + " dbname=kepla_test", {}},
      {"service of PGSERVICEFILE", "service=kepla", {{"PGSERVICEFILE", service_file}}},
      {"PGSERVICE under a bare URI", "postgresql://", {{"PGSERVICEFILE", service_file}, {"PGSERVICE", "kepla"}}},
      {"PGHOST and PGPORT", "postgresql:///kepla_test", {{"PGHOST", "127.0.0.1"}, {"PGPORT", port_}}},
      {"PGDATABASE", "host=127.0.0.1 port=" + port_, {{"PGDATABASE", "kepla_test"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, value] : c.environment) setenv(name, value.c_str(), 1);
    EXPECT_EQ(log_on(c.database, "SCOTT", "TIGER"), "SCOTT");
    for (const auto& [name, value] : c.environment) unsetenv(name);
  }
}

TEST_F(LibpqSettings, AFilePathIsNeverTakenForAConnectionString) {
  for (const char* path : {"kepla.db", "a=b.db", "dir/host=x", "/tmp/with space.db"}) {
    EXPECT_FALSE(postgres::names_postgres_server(path)) << path;
  }
  for (const char* text : {"postgresql://", "postgres://h/d", "host=db1 dbname=prod", "service=prod",
                           "  dbname = prod "}) {
    EXPECT_TRUE(postgres::names_postgres_server(text)) << text;
  }
}

TEST_F(LibpqSettings, AnEmptyPasswordIsThePasswordFilesAndAnEmptyUserIdLibpqsDefault) {
  const std::string line = "127.0.0.1:" + port_ + ":kepla_test:scott:TIGER\n";
  setenv("PGPASSFILE", write_file("passwords", line).c_str(), 1);
  EXPECT_EQ(log_on(server_.uri(), "SCOTT", ""), "SCOTT");
  EXPECT_NE(log_on(server_.uri(), "SYSTEM", ""), "SYSTEM");  // no line for system
  setenv("PGUSER", "scott", 1);
  EXPECT_EQ(log_on(server_.uri(), "", "TIGER"), "SCOTT");
  EXPECT_EQ(log_on(server_.uri(), "", ""), "SCOTT");
  unsetenv("PGPASSFILE");
  // libpq's default place for the password file is under HOME.
  write_file(".pgpass", line);
  EXPECT_EQ(log_on(server_.uri(), "", ""), "SCOTT");
  EXPECT_EQ(log_on(server_.uri(), "", "wrong").substr(0, 9), "ORA-01017");
}

TEST_F(LibpqSettings, TheApplicationIsKeplaUnlessTheUserNamesOne) {
  ASSERT_EQ(log_on(server_.uri(), "SCOTT", "TIGER"), "SCOTT");
  EXPECT_EQ(scott_application_name(), "kepla");
  connection_.reset();
  setenv("PGAPPNAME", "nightly-check", 1);
  ASSERT_EQ(log_on(server_.uri(), "SCOTT", "TIGER"), "SCOTT");
  EXPECT_EQ(scott_application_name(), "nightly-check");
  connection_.reset();
  unsetenv("PGAPPNAME");
  ASSERT_EQ(log_on(server_.uri() + "?application_name=from-uri", "SCOTT", "TIGER"), "SCOTT");
  EXPECT_EQ(scott_application_name(), "from-uri");
}

}  // namespace
}  // namespace kepla::engine
