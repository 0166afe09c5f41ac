/*
 * Breaks the cluster under a test and puts it back afterwards. Stopping and starting go through
 * pg_ctl in a shell, while pausing looks up a session's process id over SQL and signals that
 * process directly. stopped_ and paused_ record which fault is in force, and the destructor reads
 * them to undo it.
 */
#include "support/server_faults.h"

#include <libpq-fe.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace kepla::test_support {

namespace {

// The newest installed server's pg_ctl.
std::string find_pg_ctl() {
  std::string found;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql")) {
    const std::filesystem::path candidate = entry.path() / "bin" / "pg_ctl";
    if (std::filesystem::exists(candidate) && candidate.string() > found) found = candidate.string();
  }
  return found;
}

}  // namespace

ServerFaults::ServerFaults(ScratchServer& server) : server_(server) {
  const char* log = std::getenv("KEPLA_TEST_POSTGRES_LOG");
  if (log == nullptr || *log == '\0') {
    error_ = "KEPLA_TEST_POSTGRES_LOG does not name the cluster's log";
    return;
  }
  log_ = log;
  // A log at /tmp/x/server.log gives the data directory /tmp/x/data.
  data_ = (std::filesystem::path(log_).parent_path() / "data").string();
  std::error_code ignored;
  // The directory is tested first because the iterator in find_pg_ctl() throws when it is missing.
  pg_ctl_ = std::filesystem::exists("/usr/lib/postgresql", ignored) ? find_pg_ctl() : "";
  if (pg_ctl_.empty() || !std::filesystem::exists(data_ + "/postmaster.opts", ignored))
    error_ = "no PostgreSQL cluster at " + data_;
}

ServerFaults::~ServerFaults() {
  resume();
  if (stopped_) start();
}

bool ServerFaults::pg_ctl(const std::string& arguments) {
  // The paths come from the test command's own temporary directory.
  std::string command = "'" + pg_ctl_ + "' -D '" + data_ + "' -l '" + log_ + "' " + arguments + " >/dev/null 2>&1";
  // pg_ctl refuses to run as root, so a root test run switches to the postgres user.
  if (geteuid() == 0) command = "runuser -u postgres -- " + command;
  return std::system(command.c_str()) == 0;
}

bool ServerFaults::stop() {
  if (!pg_ctl("-m immediate -w stop")) return false;
  // Set only once pg_ctl has succeeded, so the destructor does not restart a server that was never
  // stopped.
  stopped_ = true;
  return true;
}

bool ServerFaults::start() {
  // restart on a stopped server starts it with the options it last ran with.
  if (!pg_ctl("-w restart")) return false;
  stopped_ = false;
  return true;
}

bool ServerFaults::pause_backend(const std::string& role) {
  PGconn* conn = PQconnectdb(server_.admin_uri().c_str());
  const std::string sql = "SELECT pid FROM pg_stat_activity WHERE usename = '" + role +
                          "' AND application_name = 'kepla' AND pid <> pg_backend_pid()";
  PGresult* res = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, sql.c_str()) : nullptr;
  const bool one = res && PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1;
  const int pid = one ? std::atoi(PQgetvalue(res, 0, 0)) : 0;
  PQclear(res);
  PQfinish(conn);
  // No match or several leave pid at 0, and kill(0, ...) would stop the test's own process group,
  // so such a pid must not get through.
  if (pid <= 0 || kill(pid, SIGSTOP) != 0) return false;
  paused_ = pid;
  return true;
}

void ServerFaults::resume() {
  // Zero means nothing is paused, which lets the destructor call this after a test has already
  // resumed.
  if (paused_ == 0) return;
  kill(paused_, SIGCONT);
  paused_ = 0;
}

}  // namespace kepla::test_support
