#include "engine/postgres/session.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/errors.h"
#include "engine/postgres/server_error.h"

namespace kepla::engine::postgres {

namespace {

constexpr const char* kSavepoint = "SAVEPOINT kepla_statement";
constexpr const char* kRelease = "RELEASE SAVEPOINT kepla_statement";
// ROLLBACK TO keeps the savepoint defined, so it's released too; otherwise one more would pile up
// with each failed statement.
constexpr const char* kUndo = "ROLLBACK TO SAVEPOINT kepla_statement; RELEASE SAVEPOINT kepla_statement";

bool ok(const PGresult* res) {
  const ExecStatusType status = PQresultStatus(res);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The cancel request of the statement a session waits on now, for a signal
// that ends the program (SIGTERM, SIGHUP): the handler sends it first, so
// that the server does not go on with work nobody waits for.
std::atomic<PGcancel*> g_waiting{nullptr};
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kEndingSignals)];

void cancel_then_end(int sig) {
  if (PGcancel* cancel = g_waiting.load()) {
    char message[256];
    PQcancel(cancel, message, sizeof message);
  }
  // Then as the signal's handler from before (the terminal's restore, or
  // the default end).
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    if (kEndingSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  std::raise(sig);
}

// Installs cancel_then_end once, before the handlers in place (which it
// calls); a signal the program ignores stays ignored.
void cancel_on_ending_signals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (sigaction(kEndingSignals[i], nullptr, &g_previous[i]) != 0 || g_previous[i].sa_handler == SIG_IGN)
        continue;
      struct sigaction handler {};
      handler.sa_handler = cancel_then_end;
      sigemptyset(&handler.sa_mask);
      sigaction(kEndingSignals[i], &handler, nullptr);
    }
  });
}

// Marks cancel as the waiting statement's for as long as it lives.
class Waiting {
 public:
  explicit Waiting(PGcancel* cancel) { g_waiting.store(cancel); }
  ~Waiting() { g_waiting.store(nullptr); }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;
};

}  // namespace

Session::Session(PGconn* conn, std::string user)
    : conn_(conn), cancel_(PQgetCancel(conn), PQfreeCancel), user_(std::move(user)), database_(PQdb(conn)) {
  cancel_on_ending_signals();
}

Session::~Session() {
  // Logging off commits, as in Oracle. A destructor has no one to tell of a
  // failure: ora_log_off commits first and keeps the logon when that fails,
  // so only an abandoned logon's commit can fail unseen here.
  if (in_transaction_ && !gone_) (void)exec_simple("COMMIT");
  PQfinish(conn_);
}

void Session::interrupt() {
  interrupted_ = true;
  if (!cancel_) return;
  // The request goes from a thread of its own: a server host that takes
  // no connection must not hold up the wait, which gives up by itself.
  std::thread([cancel = cancel_] {
    char message[256];
    PQcancel(cancel.get(), message, sizeof message);
  }).detach();
}

// The counter isn't reset with a transaction, so a name doesn't come back within the session:
// prefix "c" gives c1, c2 and so on.
std::string Session::cursor_name(const char* prefix) { return prefix + std::to_string(++next_cursor_); }

void Session::ended() {
  in_transaction_ = false;
  changes_ = false;
  open_cursors_ = 0;
  // The end of the transaction has closed these cursors; a later CLOSE would fail on an unknown
  // name.
  closes_.clear();
  ++transaction_;
}

Error Session::lost() {
  // The call that finds the connection broken gets kConnectionLost, later ones
  // kServerNotConnected.
  if (gone_) return make_error(kServerNotConnected);
  if (PQstatus(conn_) != CONNECTION_BAD) return {};
  gone_ = true;
  ended();
  return make_error(kConnectionLost);
}

Error Session::await_result() {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> cancelled;
  Clock::time_point progressed = Clock::now();
  const Waiting waiting(cancel_.get());
  while (PQisBusy(conn_)) {
    const Clock::time_point now = Clock::now();
    if (interrupted_ && !cancelled) cancelled = now;
    if (cancelled && now - *cancelled > kCancelPatience) return give_up();
    if (progress_ && now - progressed >= kPollStep) {
      progressed = now;
      progress_();
      continue;
    }
    pollfd watched{PQsocket(conn_), POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(kPollStep.count()));
    if (ready < 0 && errno != EINTR) return give_up();
    if (ready > 0 && !PQconsumeInput(conn_)) return give_up();
  }
  return {};
}

Error Session::give_up() {
  gone_ = true;
  ended();
  return make_error(kConnectionLost);
}

Error Session::exec_simple(const char* sql) {
  interrupted_ = false;
  if (!PQsendQuery(conn_, sql)) {
    if (Error e = lost()) return e;
    return server_error(conn_, nullptr);
  }
  Result res;
  for (;;) {
    if (Error e = await_result()) return e;
    PGresult* next = PQgetResult(conn_);
    if (!next) break;
    // The last result of a simple query is the one that tells.
    if (!res || !ok(next)) res.reset(next);
    else PQclear(next);
  }
  if (res && ok(res.get())) return {};
  if (Error e = lost()) return e;
  return server_error(conn_, res.get());
}

Error Session::pipeline(const std::vector<Step>& steps, std::vector<Result>& results, std::size_t& failed) {
  interrupted_ = false;
  failed = steps.size();
  if (!PQenterPipelineMode(conn_)) {
    if (Error e = lost()) return e;
    return server_error(conn_, nullptr);
  }
  bool sent = true;
  for (const Step& s : steps) {
    const int n = static_cast<int>(s.params.size());
    switch (s.kind) {
      case Step::kRun:
        sent = PQsendQueryParams(conn_, s.sql.c_str(), n, nullptr, s.params.data(), nullptr, nullptr, 0);
        break;
      case Step::kPrepare:
        sent = PQsendPrepare(conn_, "", s.sql.c_str(), 0, nullptr);
        break;
      case Step::kDescribe:
        sent = PQsendDescribePrepared(conn_, "");
        break;
    }
    if (!sent) break;
  }
  if (sent) sent = PQpipelineSync(conn_);
  Error error;
  if (sent) {
    results.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (Error e = await_result()) return e;
      Result res(PQgetResult(conn_));
      if (!res) break;
      if (Error e = await_result()) return e;
      while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
      const ExecStatusType status = PQresultStatus(res.get());
      if (status == PGRES_PIPELINE_ABORTED) continue;
      if (!ok(res.get()) && !error) {
        error = server_error(conn_, res.get());
        failed = i;
      }
      results.push_back(std::move(res));
    }
    // The end of the pipeline.
    for (;;) {
      if (Error e = await_result()) return e;
      PGresult* res = PQgetResult(conn_);
      if (!res) break;
      const bool sync = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
      PQclear(res);
      if (sync) break;
    }
  }
  PQexitPipelineMode(conn_);
  if (Error e = lost()) return e;
  if (!sent && !error) {
    failed = 0;
    return server_error(conn_, nullptr);
  }
  return error;
}

Error Session::run(std::vector<Step> steps, std::vector<Result>* results, Effect effect) {
  if (Error e = lost()) return e;
  // What leaves nothing behind runs, when no transaction is open, in the
  // server's implicit transaction of one round trip.
  const bool opened = !in_transaction_ && effect != Effect::kNone;
  const bool protect = in_transaction_ && (changes_ || open_cursors_ > 0);
  std::vector<Step> all;
  if (opened) all.push_back({Step::kRun, "BEGIN", {}});
  for (const std::string& name : closes_) all.push_back({Step::kRun, "CLOSE " + name, {}});
  if (protect) all.push_back({Step::kRun, kSavepoint, {}});
  const std::size_t first = all.size();
  const std::size_t count = steps.size();
  for (Step& s : steps) all.push_back(std::move(s));
  if (protect) all.push_back({Step::kRun, kRelease, {}});
  closes_.clear();

  std::vector<Result> got;
  std::size_t failed = 0;
  Error error = pipeline(all, got, failed);
  if (gone_) return error;
  if (opened) in_transaction_ = true;
  if (error) {
    if (protect && failed >= first) {
      // Without the savepoint the transaction can do nothing more: all of
      // it goes, and that loss is what is told.
      if (Error undo = exec_simple(kUndo)) {
        (void)exec_simple("ROLLBACK");
        ended();
        if (Error e = lost()) return e;
        return undo;
      }
    } else if (in_transaction_) {
      // The transaction ends whether or not the server answers the
      // rollback; a server that does not is reported by lost().
      (void)exec_simple("ROLLBACK");
      ended();
    }
    if (Error e = lost()) return e;
    return error;
  }
  if (results) {
    results->clear();
    for (std::size_t i = first; i < first + count; ++i) results->push_back(std::move(got[i]));
  }
  if (effect == Effect::kCursor) ++open_cursors_;
  if (effect == Effect::kChange) {
    changes_ = true;
    if (autocommit_) return commit();
  }
  return finish_idle();
}

Error Session::run(const std::string& sql, const std::vector<const char*>& params, Result* result,
                   Effect effect) {
  std::vector<Result> results;
  std::vector<Step> steps{{Step::kRun, sql, params}};
  if (Error e = run(std::move(steps), result ? &results : nullptr, effect)) return e;
  if (result) *result = std::move(results.front());
  return {};
}

Error Session::run_ddl(std::vector<Step> steps) {
  if (Error e = commit()) return e;
  // The transaction run opens holds the DDL only, so it ends (commits) with it.
  return run(std::move(steps), nullptr);
}

Error Session::cursor_finished(const std::string& name, unsigned transaction) {
  if (transaction != transaction_ || !in_transaction_ || gone_) return {};
  if (open_cursors_ > 0) --open_cursors_;
  closes_.push_back(name);
  return finish_idle();
}

Error Session::finish_idle() {
  if (!in_transaction_ || changes_ || open_cursors_ > 0) return {};
  Error e = exec_simple("COMMIT");
  ended();
  return e;
}

Error Session::commit() {
  if (Error e = lost()) return e;
  if (!in_transaction_) return {};
  Error e = exec_simple("COMMIT");
  // A COMMIT the server refuses ends the block as well, so the flags are reset either way.
  ended();
  return e;
}

Error Session::rollback() {
  if (Error e = lost()) return e;
  if (!in_transaction_) return {};
  Error e = exec_simple("ROLLBACK");
  ended();
  return e;
}

}  // namespace kepla::engine::postgres
