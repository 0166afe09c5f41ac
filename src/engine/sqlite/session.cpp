#include "engine/sqlite/session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/errors.h"
#include "engine/sqlite/commands.h"
#include "engine/sqlite/date_text.h"
#include "engine/sqlite/native_error.h"
#include "engine/number_range.h"
#include "engine/sqlite/number_precision.h"
#include "engine/sqlite/rights_check.h"
#include "engine/dialect/tokenizer.h"
#include "engine/sqlite/translator.h"
#include "engine/sqlite/view_statements.h"

namespace kepla::engine::sqlite {

unsigned Session::data_version() const {
  unsigned version = 0;
  sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_DATA_VERSION, &version);
  return version;
}

Error Session::refresh_rights() {
  // The data version is brought up to date when a transaction starts, so it
  // tells whether anything changed only while one is open.
  if (rights_known_ && sqlite3_txn_state(db.handle(), "main") != SQLITE_TXN_NONE &&
      data_version() == rights_version_)
    return {};
  rights_known_ = false;
  auto found = catalog.find_user(user);
  if (!found) return make_error(kLogonDenied);
  rights = *found;
  if (!rights.connect) return make_error(kNoConnect, user);
  // Read now, the version is that of the transaction the rights came from.
  rights_version_ = data_version();
  rights_known_ = true;
  return {};
}

Error Session::begin_write() {
  // No change may join what a failed DDL left behind.
  if (rollback_owed_)
    if (Error e = rollback()) return e;
  if (in_transaction || setup) return {};
  if (Error e = db.exec("BEGIN IMMEDIATE")) return e;
  // The savepoint lets a rollback keep the sequences' positions without
  // giving up the write lock in between.
  Error e = db.exec("SAVEPOINT kepla_work");
  // e is what is told; the state below is read from the file, whatever
  // this rollback did.
  if (e) (void)db.exec("ROLLBACK");
  // Whatever the outcome, the state follows the file's: SQLite may have
  // ended the transaction (it may on running out of memory).
  in_transaction = !sqlite3_get_autocommit(db.handle());
  if (!e && !in_transaction) e = make_error(kInternal, "transaction not begun");
  return e;
}

void Session::guard_commits() {
  sqlite3_commit_hook(
      db.handle(),
      [](void* self) -> int {
        const Session& session = *static_cast<const Session*>(self);
        return session.committing_ || session.setup ? 0 : 1;
      },
      this);
}

Error Session::exec_commit() {
  committing_ = true;
  Error e = db.exec("COMMIT");
  committing_ = false;
  return e;
}

Error Session::after_change() {
  if (!autocommit) return {};
  return commit();
}

Error Session::commit() {
  // What is open is a failed DDL's remains: they are undone, not kept.
  if (rollback_owed_) return rollback();
  if (setup || !in_transaction) return {};
  Error e = exec_commit();
  if (!e || sqlite3_get_autocommit(db.handle())) in_transaction = false;
  if (!in_transaction) sequences.transaction_ended();
  return e;
}

Error Session::rollback() {
  if (setup || !in_transaction) {
    rollback_owed_ = false;
    return {};
  }
  // The positions of the sequences advanced, read before they are undone.
  std::vector<SequenceInfo> positions;
  for (const auto& [owner, name] : sequences.advanced())
    if (auto position = catalog.find_sequence(owner, name)) positions.push_back(*position);
  Error e;
  if (positions.empty()) {
    e = db.exec("ROLLBACK");
  } else {
    e = db.exec("ROLLBACK TO kepla_work");
    for (const SequenceInfo& position : positions)
      if (!e) e = catalog.set_sequence_position(position);
    if (!e) e = exec_commit();
    // Failing that, everything goes; the state follows the file's.
    if (e && !sqlite3_get_autocommit(db.handle())) (void)db.exec("ROLLBACK");
  }
  in_transaction = !sqlite3_get_autocommit(db.handle());
  if (!in_transaction) {
    sequences.transaction_ended();
    rollback_owed_ = false;
  }
  return e;
}

Error Session::ddl_begin() {
  if (setup) return {};
  if (Error e = commit()) return e;
  return begin_write();
}

Error Session::ddl_end(Error outcome) {
  if (setup) return outcome;
  if (outcome) {
    // A rollback that fails may leave part of the DDL in an open
    // transaction: that is the failure to report.
    if (Error undone = rollback()) {
      rollback_owed_ = true;
      return undone;
    }
    return outcome;
  }
  return commit();
}

namespace {

// The CHAR size described for an item whose type SQLite does not know.
constexpr std::int32_t kUndeclaredSize = 255;

ColumnInfo describe(sqlite3_stmt* st, int i, const dialect::Type& bound) {
  ColumnInfo c;
  c.name = sqlite3_column_name(st, i);
  const char* decl = sqlite3_column_decltype(st, i);
  // The bound type, or where the catalog could not tell it, SQLite's
  // declaration of the column.
  dialect::Type type = bound.is(dialect::TypeKind::kUnknown) ? dialect::type_of_declaration(decl ? decl : "") : bound;
  switch (type.kind) {
    case dialect::TypeKind::kRowid: c.type = 11; c.size = 18; break;
    case dialect::TypeKind::kChar: c.type = 1; c.size = type.size ? type.size : kUndeclaredSize; break;
    case dialect::TypeKind::kNumber:
      c.type = 2;
      c.size = 22;
      c.precision = type.precision;
      c.scale = type.scale;
      break;
    case dialect::TypeKind::kDate: c.type = 12; c.size = 7; break;
    case dialect::TypeKind::kLong: c.type = 8; c.size = 0; break;
    case dialect::TypeKind::kNull: c.type = 1; c.size = 0; break;
    case dialect::TypeKind::kUnknown: c.type = 1; c.size = kUndeclaredSize; break;
  }
  const char* table = sqlite3_column_table_name(st, i);
  const char* origin = sqlite3_column_origin_name(st, i);
  if (table && origin) {
    int not_null = 0;
    if (sqlite3_table_column_metadata(sqlite3_db_handle(st), nullptr, table, origin, nullptr, nullptr,
                                      &not_null, nullptr, nullptr) == SQLITE_OK)
      c.nullable = !not_null;
  }
  return c;
}

class SqlStatement final : public Statement {
 public:
  // rights: the statement's check at execute, or null for a query the
  // engine makes itself (its caller checks the statement it serves).
  SqlStatement(Session& session, sqlite3_stmt* st, Translation t, int kind, std::shared_ptr<RightsCheck> rights)
      : session_(session),
        st_(st),
        t_(std::move(t)),
        kind_(kind),
        rights_(std::move(rights)),
        sequences_(t_.sequences) {
    binds_.resize(t_.positions.size());
    bound_.assign(binds_.size(), false);
    numbers_ = t_.positions;
    std::sort(numbers_.begin(), numbers_.end());
    for (std::size_t k = 0; k < t_.positions.size(); ++k) bind_index_.emplace(t_.positions[k], k);
    if (kind_ == kKindSelect) {
      int n = sqlite3_column_count(st_) - (t_.has_address ? 1 : 0);
      for (int i = 0; i < n; ++i)
        columns_.push_back(describe(st_, i, i < static_cast<int>(t_.types.size()) ? t_.types[static_cast<std::size_t>(i)] : dialect::Type{}));
    }
  }
  ~SqlStatement() override {
    if (session_.sequences.running == &sequences_) session_.sequences.running = nullptr;
    sqlite3_finalize(st_);
  }

  int kind() const override { return kind_; }
  int placeholder_count() const override { return t_.placeholder_count; }
  const std::vector<int>& placeholders() const override { return numbers_; }
  const std::vector<ColumnInfo>& columns() const override { return columns_; }

  Error bind(int number, Cell value) override {
    const auto at = bind_index_.find(number);
    if (at == bind_index_.end()) return make_error(kBadBindPosition);
    const std::size_t index = at->second;
    // The file keeps numbers as doubles of 15 significant digits; one
    // beyond NUMBER's range is refused, one below its smallest magnitude
    // is zero.
    if (const auto* exact = std::get_if<Decimal>(&value)) value = std::strtod(exact->text.c_str(), nullptr);
    if (const auto* real = std::get_if<double>(&value)) {
      const std::optional<double> kept = number_in_range(*real);
      if (!kept) return make_error(kNumericOverflow);
      value = *kept;
    }
    binds_[index] = std::move(value);
    bound_[index] = true;
    return {};
  }

  Error execute() override {
    cancel();
    rows_ = 0;
    failure_ = Error{};
    bool all_bound = std::all_of(bound_.begin(), bound_.end(), [](bool b) { return b; });
    if (kind_ != kKindSelect || !all_bound) {
      if (Error e = session_.refresh_rights()) return e;
      if (!all_bound) return make_error(kVariableNotBound);
    }
    for (std::size_t k = 0; k < binds_.size(); ++k)
      if (const int rc = apply_bind(static_cast<int>(k + 1), binds_[k]); rc != SQLITE_OK) {
        Error e = oracle_error(session_.db.handle(), rc);
        sqlite3_clear_bindings(st_);
        return e;
      }
    if (kind_ == kKindSelect) {
      // A query that advances a sequence writes; outside a transaction it
      // opens one of its own, which ends with its rows, so that the
      // numbers are kept and other sessions can go on.
      if (sequences_.advances()) {
        own_transaction_ = !session_.in_transaction && !session_.setup;
        if (Error e = session_.begin_write()) return e;
        // Its first step advances them: the rights are checked before.
        if (Error e = check_rights()) return end_own_transaction(e);
      }
      // A query checks the rights once its first step has opened its read
      // transaction, where an unchanged database lets the rights read last
      // stand; no row is delivered before the check. A refused user gets
      // the rights' error rather than the query's.
      int rc = step();
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Error e = step_error(rc);
        sqlite3_reset(st_);
        if (Error rights = check_rights()) return end_own_transaction(rights);
        return end_own_transaction(e);
      }
      if (Error rights = check_rights()) {
        sqlite3_reset(st_);
        return end_own_transaction(rights);
      }
      open_ = true;
      pending_ = rc == SQLITE_ROW;
      if (!pending_) return end_own_transaction({});
      return {};
    }
    const bool opens = !session_.in_transaction;
    if (Error e = session_.begin_write()) return e;
    // Checked inside the write transaction, the rights are those in force
    // when the change is made; a refused change gives back the transaction
    // it opened.
    if (Error e = check_rights()) {
      // The refusal is what the caller is told; a failed roll-back adds
      // nothing it could act on.
      if (opens) (void)session_.rollback();
      return e;
    }
    int rc = step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      Error e = step_error(rc);
      sqlite3_reset(st_);
      // A failure that ended the transaction (rather than the statement)
      // leaves nothing open.
      if (sqlite3_get_autocommit(session_.db.handle())) session_.in_transaction = false;
      return e;
    }
    rows_ = sqlite3_changes64(session_.db.handle());
    sqlite3_reset(st_);
    return session_.after_change();
  }

  Error fetch(Row& row, bool& end) override {
    end = false;
    if (failure_) {
      // The step after the last row delivered failed: that is reported now.
      open_ = false;
      return std::exchange(failure_, Error{});
    }
    if (!open_) return make_error(kFetchOutOfSequence);
    if (!pending_) {
      end = true;
      return {};
    }
    int n = static_cast<int>(columns_.size());
    row.cells.resize(static_cast<std::size_t>(n));
    // A value beyond NUMBER's range (an infinity another program stored)
    // fails its row, and the rows after it can still be read.
    Error value_error;
    for (int i = 0; i < n; ++i)
      if (!read_cell(i, row.cells[static_cast<std::size_t>(i)])) value_error = make_error(kNumericOverflow);
    row.has_address = false;
    if (t_.has_address) {
      sqlite3_value* key = sqlite3_column_value(st_, n);
      if (sqlite3_value_type(key) != SQLITE_NULL) {
        row.has_address = true;
        row.address = address_of(sqlite3_value_int64(key), static_cast<std::uint16_t>(t_.address_file));
      }
    }
    ++rows_;
    int rc = step();
    if (rc == SQLITE_ROW) {
      pending_ = true;
    } else {
      pending_ = false;
      if (rc != SQLITE_DONE) {
        // The row already read is delivered; the failure ends the query at
        // the next fetch.
        failure_ = end_own_transaction(step_error(rc));
        sqlite3_reset(st_);
      } else {
        return end_own_transaction(value_error);
      }
    }
    return value_error;
  }

  std::int64_t rows_processed() const override { return rows_; }

  void cancel() override {
    sqlite3_reset(st_);
    open_ = false;
    pending_ = false;
    failure_ = Error{};
  }

 private:
  // The rights in force now: the statement's check, or the user's own.
  Error check_rights() { return rights_ ? rights_->check(session_) : session_.refresh_rights(); }

  // At the end of a query's rows: commits the transaction the query opened
  // for its sequences. Returns outcome, or the commit's failure.
  Error end_own_transaction(Error outcome) {
    if (!own_transaction_) return outcome;
    own_transaction_ = false;
    Error committed = session_.commit();
    return outcome ? outcome : committed;
  }

  // One step of the statement, with its sequences running.
  int step() {
    session_.sequences.running = &sequences_;
    const int rc = sqlite3_step(st_);
    session_.sequences.running = nullptr;
    return rc;
  }

  // The Oracle error of a failed step: an engine function's own failure
  // when one failed, else SQLite's.
  Error step_error(int rc) {
    if (Error own = session_.sequences.take_failure()) return own;
    return oracle_error(session_.db.handle(), rc);
  }

  // Binds value to SQLite parameter index; SQLite's result code.
  int apply_bind(int index, const Cell& value) {
    if (std::holds_alternative<std::monostate>(value)) return sqlite3_bind_null(st_, index);
    if (auto* i = std::get_if<std::int64_t>(&value)) return sqlite3_bind_int64(st_, index, *i);
    if (auto* d = std::get_if<double>(&value)) return sqlite3_bind_double(st_, index, *d);
    if (auto* s = std::get_if<std::string>(&value)) {
      // Oracle treats the empty text as NULL.
      if (s->empty()) return sqlite3_bind_null(st_, index);
      return sqlite3_bind_text64(st_, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    const std::string text = stored_date_text(std::get<DateTime>(value));
    return sqlite3_bind_text64(st_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }

  // Reads item i of the current row into out, reusing out's text storage
  // when it already holds a text. The item's value is read through its
  // sqlite3_value, which saves the per-call checks of sqlite3_column_*;
  // that is safe as the connection is used by one thread at a time.
  // False for a number beyond NUMBER's range, which out does not get.
  bool read_cell(int i, Cell& out) {
    const ColumnInfo& c = columns_[static_cast<std::size_t>(i)];
    sqlite3_value* value = sqlite3_column_value(st_, i);
    int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
      out = std::monostate{};
      return true;
    }
    // SQLite's texts end with a zero byte, so they can be scanned in place.
    auto text = [&] { return reinterpret_cast<const char*>(sqlite3_value_text(value)); };
    auto set_text = [&](const char* t, std::size_t length) {
      if (auto* s = std::get_if<std::string>(&out)) s->assign(t, length);
      else out.emplace<std::string>(t, length);
    };
    auto number_into = [](double v, Cell& cell) {
      const std::optional<double> kept = number_in_range(v);
      if (kept) cell = number_cell(*kept);
      return kept.has_value();
    };
    auto set_column_text = [&] {
      const char* t = text();
      set_text(t, static_cast<std::size_t>(sqlite3_value_bytes(value)));
    };
    switch (c.type) {
      case 2:
        if (type == SQLITE_INTEGER) {
          out = static_cast<std::int64_t>(sqlite3_value_int64(value));
        } else if (type == SQLITE_FLOAT) {
          return number_into(sqlite3_value_double(value), out);
        } else {
          const char* t = text();
          char* end = nullptr;
          double v = std::strtod(t, &end);
          if (end && *end == '\0' && sqlite3_value_bytes(value) > 0) return number_into(v, out);
          else set_column_text();
        }
        return true;
      case 12:
        if (auto d = read_date_text(std::string_view(text(), static_cast<std::size_t>(sqlite3_value_bytes(value)))))
          out = *d;
        else set_column_text();
        return true;
      default:
        // An item whose type SQLite does not declare (MIN, MAX, NVL over
        // numbers) keeps its numbers as numbers.
        if (c.size == kUndeclaredSize && type == SQLITE_INTEGER) {
          out = static_cast<std::int64_t>(sqlite3_value_int64(value));
        } else if (c.size == kUndeclaredSize && type == SQLITE_FLOAT) {
          return number_into(sqlite3_value_double(value), out);
        } else if (type == SQLITE_FLOAT) {
          if (!number_in_range(sqlite3_value_double(value))) return false;
          char buf[64];
          int length = std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(value));
          set_text(buf, static_cast<std::size_t>(length));
        } else {
          set_column_text();
        }
        return true;
    }
  }

  Session& session_;
  sqlite3_stmt* st_;
  Translation t_;
  int kind_;
  std::shared_ptr<RightsCheck> rights_;
  std::vector<ColumnInfo> columns_;
  std::vector<Cell> binds_;
  std::vector<bool> bound_;
  std::vector<int> numbers_;  // placeholders(): t_.positions ascending
  std::unordered_map<int, std::size_t> bind_index_;  // each number's place in t_.positions
  SequenceUse sequences_;
  bool open_ = false;
  bool pending_ = false;
  Error failure_;                 // a failed step after the row delivered last
  bool own_transaction_ = false;  // opened by this query for its sequences
  std::int64_t rows_ = 0;
};

class CommandStatement final : public Statement {
 public:
  CommandStatement(Session& session, Command command) : session_(session), command_(std::move(command)) {}
  int kind() const override { return command_.kind; }
  int placeholder_count() const override { return 0; }
  const std::vector<int>& placeholders() const override { return no_placeholders_; }
  const std::vector<ColumnInfo>& columns() const override { return columns_; }
  Error bind(int, Cell) override { return make_error(kBadBindPosition); }
  Error execute() override {
    rows_ = 0;
    if (Error e = session_.refresh_rights()) return e;
    Error outcome = run_command(session_, command_);
    session_.forget_rights();
    return outcome;
  }
  Error fetch(Row&, bool& end) override {
    end = true;
    return make_error(kFetchOutOfSequence);
  }
  std::int64_t rows_processed() const override { return rows_; }
  void cancel() override {}

 private:
  Session& session_;
  Command command_;
  std::vector<ColumnInfo> columns_;
  std::vector<int> no_placeholders_;
  std::int64_t rows_ = 0;
};

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(std::unique_ptr<Session> session) : s_(std::move(session)) {}
  ~SqliteConnection() override {
    // Work not committed when the logon ends is rolled back, as in Oracle.
    // A destructor has no one to tell; closing the file rolls back what
    // this rollback could not.
    (void)s_->rollback();
  }

  Error prepare(std::string_view sql, std::unique_ptr<Statement>& statement) override {
    return prepare_statement(*s_, sql, statement);
  }

  Error commit() override { return s_->commit(); }
  Error rollback() override { return s_->rollback(); }
  Error set_autocommit(bool on) override {
    s_->autocommit = on;
    return on ? s_->commit() : Error{};
  }
  void interrupt() override { sqlite3_interrupt(s_->db.handle()); }
  void set_progress(std::function<void()> progress) override {
    progress_ = std::move(progress);
    if (progress_) {
      sqlite3_progress_handler(s_->db.handle(), kProgressSteps, call_progress, this);
    } else {
      sqlite3_progress_handler(s_->db.handle(), 0, nullptr, nullptr);
    }
  }
  const std::string& user() const override { return s_->user; }

 private:
  // Steps of SQLite's evaluation between two calls of the progress function.
  static constexpr int kProgressSteps = 20000;

  // Never interrupts by itself: an interrupt comes through interrupt().
  static int call_progress(void* connection) {
    static_cast<SqliteConnection*>(connection)->progress_();
    return 0;
  }

  std::unique_ptr<Session> s_;
  std::function<void()> progress_;
};

}  // namespace

Error prepare_statement(Session& session, std::string_view sql, std::unique_ptr<Statement>& statement) {
  statement.reset();
  dialect::Tokens tokens = dialect::tokenize(sql);
  if (!tokens.ok) return make_error(kInvalidCharacter);
  if (tokens.tokens.size() == 1) return make_error(kInvalidSql);
  if (Error e = session.refresh_rights()) return e;
  if (is_command(tokens)) {
    Command command;
    if (Error e = parse_command(tokens, sql, command)) return e;
    statement = std::make_unique<CommandStatement>(session, std::move(command));
    return {};
  }
  const dialect::Token& first = tokens.tokens.front();
  int kind = first.is_word("SELECT")   ? kKindSelect
             : first.is_word("INSERT") ? kKindInsert
             : first.is_word("UPDATE") ? kKindUpdate
             : first.is_word("DELETE") ? kKindDelete
                                       : 0;
  if (!kind) return make_error(kInvalidSql);
  Translation t;
  TranslateContext context{session.catalog, session.user, session.rights.dba, &session.view_checks};
  if (Error e = translate(tokens.tokens, 0, tokens.tokens.size() - 1, context, TranslateMode::kStatement, t))
    return e;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v3(session.db.handle(), t.sql.c_str(), static_cast<int>(t.sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (rc != SQLITE_OK) return oracle_error(session.db.handle(), rc);
  const ViewRead read = view_read(tokens.tokens, t);
  if (read.form == ViewRead::Form::kDescending) {
    sqlite3_finalize(st);
    return make_error(kFeatureNotEnabled);
  }
  auto rights = std::make_shared<RightsCheck>(std::string(sql), session.rights.generation);
  statement = std::make_unique<SqlStatement>(session, st, std::move(t), kind, rights);
  if (read.form != ViewRead::Form::kNone)
    statement = make_view_statement(session, read, std::move(statement), std::move(rights));
  return {};
}

std::unique_ptr<Statement> make_query(Session& session, sqlite3_stmt* st, Translation t) {
  return std::make_unique<SqlStatement>(session, st, std::move(t), kKindSelect, nullptr);
}

std::unique_ptr<Connection> make_connection(std::unique_ptr<Session> session) {
  return std::make_unique<SqliteConnection>(std::move(session));
}

}  // namespace kepla::engine::sqlite
