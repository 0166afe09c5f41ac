// Faults of the throw-away PostgreSQL cluster for the tests that stop,
// restart or pause the server under a session: the cluster's data
// directory lies beside the server log that KEPLA_TEST_POSTGRES_LOG names
// (scripts/postgres-cluster.sh), and pg_ctl runs as the cluster's owner.
// Tests on it hold the cluster's resource lock, as every PostgreSQL test
// does, so no other test sees the server down.
#pragma once

#include <string>

#include "support/scratch_server.h"

namespace kepla::test_support {

class ServerFaults {
 public:
  explicit ServerFaults(ScratchServer& server);
  // Starts the server again if a test left it stopped, and wakes a paused
  // backend, so that the next test finds the cluster as it was.
  ~ServerFaults();
  ServerFaults(const ServerFaults&) = delete;
  ServerFaults& operator=(const ServerFaults&) = delete;

  // False, with error(), when the cluster's directory is not known.
  bool available() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // pg_ctl stop -m immediate: every backend ends at once, as in a crash.
  bool stop();
  // Starts the stopped server with the options it ran with.
  bool start();
  // Stops immediately and starts again.
  bool restart() { return stop() && start(); }
  // SIGSTOPs the backend of the role's (lower-case) one KEPLA session; false
  // when there is not exactly one. resume() wakes it.
  bool pause_backend(const std::string& role);
  void resume();

 private:
  bool pg_ctl(const std::string& arguments);

  ScratchServer& server_;
  std::string data_, log_, pg_ctl_, error_;
  bool stopped_ = false;
  int paused_ = 0;
};

}  // namespace kepla::test_support
