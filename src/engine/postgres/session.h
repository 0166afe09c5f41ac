// One logon to a PostgreSQL server: its libpq connection and Oracle's
// transaction rules over it.
//
// Oracle opens a transaction with the first statement and keeps it until
// COMMIT or ROLLBACK, and a failed statement takes back only itself. Here
// every statement runs inside a transaction block that the session opens
// when none is; when a failure would take open cursors or changes not yet
// committed with it, a savepoint set around the statement (in the same
// round trip) takes back only that statement. A transaction that holds no
// open cursor and no change is ended at once, so an idle KEPLA holds no
// locks on the server. DDL commits what is open and then runs in a
// transaction of its own; logging off commits.
//
// Statements are sent in libpq's pipeline mode: the steps of one call (the
// savepoint, a cursor's declaration and first batch, the close of a cursor
// finished earlier) go in one round trip. A server that goes away gives
// ORA-03113, then ORA-03114 for every later call; nothing waits on it.
//
// Every wait for the server polls its socket in short steps, calling the
// logon's progress function between them, so that a key can interrupt a
// statement at work. An interrupt sends the server's cancel request; a
// server that has answered nothing kCancelPatience after it (a stalled
// backend, whose peer kernel still acknowledges every packet) is given up
// as gone: ORA-03113, then ORA-03114.
#pragma once

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"

namespace kepla::engine::postgres {

struct ResultDeleter {
  void operator()(PGresult* res) const { PQclear(res); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// One step of a call: a statement with text parameters (nullptr is NULL),
// or the preparation and description of the unnamed statement.
struct Step {
  enum Kind { kRun, kPrepare, kDescribe } kind = kRun;
  std::string sql;
  std::vector<const char*> params;
};

class Session {
 public:
  // Takes conn (logged on); user is the role name in upper case.
  Session(PGconn* conn, std::string user);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  PGconn* conn() const { return conn_; }
  const std::string& user() const { return user_; }
  const std::string& database() const { return database_; }

  // What a call leaves in the transaction.
  enum class Effect {
    kNone,    // nothing: runs outside a transaction when none is open
    kChange,  // a data change, committed at once when autocommit is on
    kCursor,  // a cursor declared (not WITH HOLD), open until finished
  };

  // Runs steps in the transaction (opening it when none is); results get
  // one result per step when all succeed. The first failure is returned
  // and only the steps' own work is taken back.
  Error run(std::vector<Step> steps, std::vector<Result>* results, Effect effect = Effect::kNone);
  // As run for one statement; its result in result when given.
  Error run(const std::string& sql, const std::vector<const char*>& params = {}, Result* result = nullptr,
            Effect effect = Effect::kNone);

  // DDL: commits what is open, then runs the steps in a transaction of
  // their own (the server's implicit one) that commits when all succeed.
  Error run_ddl(std::vector<Step> steps);

  // The transaction a cursor declared now belongs to; a commit or rollback
  // ends its cursors.
  unsigned transaction() const { return transaction_; }
  // A cursor of transaction is no longer needed: its close goes with the
  // next call, or the transaction ends at once when it holds nothing else
  // (the failure of that commit is returned).
  Error cursor_finished(const std::string& name, unsigned transaction);

  Error commit();
  Error rollback();
  void set_autocommit(bool on) { autocommit_ = on; }

  // Interrupts the running statement: the server's cancel request
  // (PQcancel) goes from a thread of its own, so this never waits; callable
  // from another thread. The wait at work gives the server kCancelPatience
  // to answer.
  void interrupt();
  // progress is called every kPollStep while a call waits for the server
  // (see driver.h's Connection::set_progress); empty stops the calls.
  void set_progress(std::function<void()> progress) { progress_ = std::move(progress); }

  static constexpr std::chrono::milliseconds kPollStep{50};
  static constexpr std::chrono::seconds kCancelPatience{3};

  // A name for a new server-side cursor of this session.
  std::string cursor_name(const char* prefix);

 private:
  Error lost();
  Error await_result();
  Error give_up();
  Error finish_idle();
  void ended();
  Error exec_simple(const char* sql);
  Error pipeline(const std::vector<Step>& steps, std::vector<Result>& results, std::size_t& failed);

  PGconn* conn_;
  std::shared_ptr<PGcancel> cancel_;  // shared with the threads that send it
  std::string user_;
  std::string database_;
  bool in_transaction_ = false;
  bool changes_ = false;
  bool autocommit_ = false;
  bool gone_ = false;
  std::atomic<bool> interrupted_{false};
  std::function<void()> progress_;
  int open_cursors_ = 0;
  unsigned transaction_ = 1;
  std::vector<std::string> closes_;  // cursors to close with the next call
  unsigned next_cursor_ = 0;
};

}  // namespace kepla::engine::postgres
