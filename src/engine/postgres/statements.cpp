#include "engine/postgres/statements.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/errors.h"
#include "engine/postgres/rights.h"
#include "engine/postgres/render.h"
#include "engine/postgres/sequences.h"
#include "engine/postgres/statement_text.h"
#include "engine/postgres/values.h"
#include "engine/postgres/view_ddl.h"
#include "engine/rowid.h"

namespace kepla::engine::postgres {

namespace {

// Rows of the first batch of a cursor (small: most queries KEPLA sends
// are counts and row look-ups), and of every later one.
constexpr int kFirstBatch = 50;
constexpr int kBatch = 1000;

const std::vector<ColumnInfo> kNoColumns;
const std::vector<int> kNoPlaceholders;

// The placeholders of a statement and their bound values.
class Binds {
 public:
  void init(const std::vector<int>& positions, const PGresult* described) {
    positions_ = positions;
    index_.clear();
    for (std::size_t k = 0; k < positions.size(); ++k) index_.emplace(positions[k], k);
    numbers_ = positions;
    std::sort(numbers_.begin(), numbers_.end());
    values_.assign(positions.size(), Cell{});
    bound_.assign(positions.size(), false);
    types_.assign(positions.size(), 0);
    if (described)
      for (int k = 0; k < PQnparams(described) && k < static_cast<int>(types_.size()); ++k)
        types_[static_cast<std::size_t>(k)] = PQparamtype(described, k);
  }
  int count() const { return static_cast<int>(positions_.size()); }
  // The placeholder numbers, ascending (driver.h's placeholders()).
  const std::vector<int>& numbers() const { return numbers_; }
  Error bind(int position, Cell value) {
    const auto at = index_.find(position);
    if (at == index_.end()) return make_error(kBadBindPosition);
    values_[at->second] = std::move(value);
    bound_[at->second] = true;
    return {};
  }
  // The parameter texts (pointers into texts_) for an execution.
  Error texts(std::vector<const char*>& params) {
    params.clear();
    texts_.assign(values_.size(), std::string());
    for (std::size_t k = 0; k < values_.size(); ++k) {
      if (!bound_[k]) return make_error(kVariableNotBound);
      bool null = false;
      if (Error e = bind_text(values_[k], types_[k], texts_[k], null)) return e;
      params.push_back(null ? nullptr : texts_[k].c_str());
    }
    return {};
  }
  const Cell& value(std::size_t k) const { return values_[k]; }

 private:
  std::vector<int> positions_;
  std::unordered_map<int, std::size_t> index_;  // each number's place in positions_
  std::vector<int> numbers_;
  std::vector<Cell> values_;
  std::vector<bool> bound_;
  std::vector<Oid> types_;
  std::vector<std::string> texts_;
};

// Prepares and describes sql on the server (the unnamed statement).
Error describe(Session& s, const std::string& sql, Result& described) {
  std::vector<Result> results;
  std::vector<Step> steps{{Step::kPrepare, sql, {}}, {Step::kDescribe, {}, {}}};
  if (Error e = s.run(std::move(steps), &results)) return e;
  described = std::move(results[1]);
  return {};
}

// A statement read through the dialect's tree and described by the server.
struct TreeReading {
  Error error;  // the tree's error; when none, the server's describe's
  bool rendered = false;
  StatementText text;
  Result described;
};

// Reads tokens through the tree with the session's catalog cache and
// describes the result, with the check of the cached relations in the same
// round trip. When the cache may have misled the reading (the relations
// changed, or the tree or the server found a name unknown), the cache is
// cleared and the statement read once more.
TreeReading read_through_tree(Session& s, CatalogCache& cache, const dialect::Tokens& tokens,
                              bool server_functions = false) {
  TreeReading r;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string check;
    r = TreeReading{};
    r.error = render_query(s, cache, tokens, r.text, check, server_functions);
    const bool cached = !check.empty() && attempt == 0;
    if (r.error) {
      if (cached && r.error.code != kFeatureNotEnabled) {
        cache.clear();
        continue;
      }
      return r;
    }
    r.rendered = true;
    std::vector<Step> steps{{Step::kPrepare, r.text.sql, {}}, {Step::kDescribe, {}, {}}};
    if (!check.empty()) steps.push_back({Step::kRun, check, {}});
    std::vector<Result> results;
    r.error = s.run(std::move(steps), &results);
    const bool current = r.error || check.empty() || PQgetvalue(results[2].get(), 0, 0)[0] == 't';
    const bool unknown = r.error.code == kTableNotFound || r.error.code == kInvalidColumnName;
    if (cached && (!current || unknown)) {
      cache.clear();
      continue;
    }
    if (!r.error) r.described = std::move(results[1]);
    return r;
  }
  return r;
}

// A statement of one text with placeholders: its session, its text and
// the values bound to it, and the driver.h calls that only bind.
class BoundStatement : public Statement {
 public:
  int placeholder_count() const override { return binds_.count(); }
  const std::vector<int>& placeholders() const override { return binds_.numbers(); }
  Error bind(int position, Cell value) override { return binds_.bind(position, std::move(value)); }

 protected:
  // described: the server's description of text, for the parameter types
  // it inferred; nullptr leaves every type to the server.
  BoundStatement(Session& s, StatementText text, const PGresult* described) : s_(s), text_(std::move(text)) {
    binds_.init(text_.positions, described);
  }

  // Bound value k as a ROWID; none for a value that is no ROWID's text.
  std::optional<RowAddress> bound_rowid(std::size_t k) const {
    const std::string* t = std::get_if<std::string>(&binds_.value(k));
    return t ? parse_rowid(*t) : std::nullopt;
  }

  Session& s_;
  StatementText text_;
  Binds binds_;
};

class QueryStatement final : public BoundStatement {
 public:
  QueryStatement(Session& s, StatementText text, Result described)
      : BoundStatement(s, std::move(text), described.get()) {
    for (int i = 0; i < PQnfields(described.get()); ++i) {
      columns_.push_back(describe_column(described.get(), i));
      // The tree's name and Oracle type, where it knows one, are what
      // Oracle describes.
      const std::size_t k = static_cast<std::size_t>(i);
      if (k < text_.columns.size() && !text_.columns[k].name.empty()) columns_.back().name = text_.columns[k].name;
      if (k < text_.columns.size() && text_.columns[k].type != 0) {
        const ColumnInfo& oracle = text_.columns[k];
        columns_.back().type = oracle.type;
        columns_.back().size = oracle.size;
        columns_.back().precision = oracle.precision;
        columns_.back().scale = oracle.scale;
      }
      types_.push_back(PQftype(described.get(), i));
      if (address_column_ < 0 && types_.back() == kTidOid) address_column_ = i;
    }
  }
  ~QueryStatement() override { cancel(); }

  int kind() const override { return kKindSelect; }
  const std::vector<ColumnInfo>& columns() const override { return columns_; }

  Error execute() override {
    cancel();
    rows_ = 0;
    std::vector<const char*> params;
    if (Error e = binds_.texts(params)) return e;
    cursor_ = s_.cursor_name("kepla_c");
    transaction_ = s_.transaction();
    std::vector<Step> steps{
        {Step::kRun, "DECLARE " + cursor_ + " NO SCROLL CURSOR FOR " + text_.sql, params},
        {Step::kRun, "FETCH " + std::to_string(kFirstBatch) + " FROM " + cursor_, {}}};
    std::vector<Result> results;
    if (Error e = s_.run(std::move(steps), &results, Session::Effect::kCursor)) return e;
    // The cursor belongs to the transaction the declaration opened or joined.
    transaction_ = s_.transaction();
    open_ = true;
    return take_batch(std::move(results[1]), kFirstBatch);
  }

  Error fetch(Row& row, bool& end) override {
    end = false;
    if (!open_ && !batch_) return make_error(kFetchOutOfSequence);
    if (!batch_ || next_ >= PQntuples(batch_.get())) {
      if (!open_) {
        batch_.reset();
        end = true;
        return {};
      }
      Result res;
      if (Error e = s_.run("FETCH " + std::to_string(kBatch) + " FROM " + cursor_, {}, &res)) {
        // The fetch's own failure is the one told.
        (void)finish();
        batch_.reset();
        return e;
      }
      if (Error e = take_batch(std::move(res), kBatch)) return e;
      if (next_ >= PQntuples(batch_.get())) {
        batch_.reset();
        end = true;
        return {};
      }
    }
    const int n = static_cast<int>(columns_.size());
    row.cells.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      Cell& cell = row.cells[static_cast<std::size_t>(i)];
      if (PQgetisnull(batch_.get(), next_, i)) {
        cell = std::monostate{};
        continue;
      }
      read_cell(columns_[static_cast<std::size_t>(i)], types_[static_cast<std::size_t>(i)],
                std::string_view(PQgetvalue(batch_.get(), next_, i),
                                 static_cast<std::size_t>(PQgetlength(batch_.get(), next_, i))),
                cell);
    }
    row.has_address = address_column_ >= 0 && !PQgetisnull(batch_.get(), next_, address_column_) &&
                      read_tid(PQgetvalue(batch_.get(), next_, address_column_), row.address);
    ++next_;
    ++rows_;
    return {};
  }

  std::int64_t rows_processed() const override { return rows_; }

  void cancel() override {
    // A transaction that changed nothing fails to commit only with its
    // connection, which the logon's next call reports.
    (void)finish();
    batch_.reset();
  }

 private:
  // Keeps a batch; a short one is the last, and the cursor is done with.
  Error take_batch(Result res, int asked) {
    batch_ = std::move(res);
    next_ = 0;
    if (PQntuples(batch_.get()) < asked) return finish();
    return {};
  }

  Error finish() {
    if (!open_) return {};
    open_ = false;
    return s_.cursor_finished(cursor_, transaction_);
  }

  std::vector<ColumnInfo> columns_;
  std::vector<Oid> types_;
  int address_column_ = -1;
  std::string cursor_;
  unsigned transaction_ = 0;
  bool open_ = false;
  Result batch_;
  int next_ = 0;
  std::int64_t rows_ = 0;
};

class ChangeStatement final : public BoundStatement {
 public:
  ChangeStatement(Session& s, StatementText text, Result described)
      : BoundStatement(s, std::move(text), described.get()) {}
  int kind() const override { return text_.kind; }
  const std::vector<ColumnInfo>& columns() const override { return kNoColumns; }
  Error execute() override {
    rows_ = 0;
    std::vector<const char*> params;
    if (Error e = binds_.texts(params)) return e;
    Result res;
    if (Error e = s_.run(text_.sql, params, &res, Session::Effect::kChange)) return e;
    rows_ = std::atoll(PQcmdTuples(res.get()));
    return {};
  }
  Error fetch(Row&, bool& end) override {
    end = true;
    return make_error(kFetchOutOfSequence);
  }
  std::int64_t rows_processed() const override { return rows_; }
  void cancel() override {}

 private:
  std::int64_t rows_ = 0;
};

// DDL, rights, sequence and transaction statements: nothing to bind or
// fetch.
// LOCK TABLE: holds the table while the statement is open, as an open
// query over it would: a cursor over the table is declared in the
// session's transaction and kept until the statement is closed, and the
// transaction (with the lock every query takes) ends with it when nothing
// else keeps it open. Another session's DROP, ALTER or TRUNCATE of the
// table waits meanwhile; its rows stay free to change.
class HoldStatement final : public Statement {
 public:
  HoldStatement(Session& s, std::string object) : s_(s), object_(std::move(object)) {}
  ~HoldStatement() override { release(); }
  int kind() const override { return kKindLockTable; }
  int placeholder_count() const override { return 0; }
  const std::vector<int>& placeholders() const override { return kNoPlaceholders; }
  const std::vector<ColumnInfo>& columns() const override { return kNoColumns; }
  Error bind(int, Cell) override { return make_error(kBadBindPosition); }
  Error execute() override {
    release();
    cursor_ = s_.cursor_name("kepla_h");
    if (Error e = s_.run("DECLARE " + cursor_ + " NO SCROLL CURSOR FOR SELECT FROM " + object_, {}, nullptr,
                         Session::Effect::kCursor))
      return e;
    transaction_ = s_.transaction();
    open_ = true;
    return {};
  }
  Error fetch(Row&, bool& end) override {
    end = true;
    return make_error(kFetchOutOfSequence);
  }
  std::int64_t rows_processed() const override { return 0; }
  void cancel() override { release(); }

 private:
  void release() {
    if (!open_) return;
    open_ = false;
    // A transaction that changed nothing fails to commit only with its
    // connection, which the logon's next call reports.
    (void)s_.cursor_finished(cursor_, transaction_);
  }

  Session& s_;
  std::string object_;
  std::string cursor_;
  unsigned transaction_ = 0;
  bool open_ = false;
};

class CommandStatement final : public Statement {
 public:
  enum class What { kDdl, kRights, kSequence, kCommit, kRollback };
  // catalog: the session's cache, cleared after DDL, rights and sequence
  // commands.
  CommandStatement(Session& s, CatalogCache& catalog, int kind, What what, std::vector<Step> ddl = {},
                   RightsCommand rights = {}, SequenceCommand sequence = {})
      : s_(s), catalog_(catalog), kind_(kind), what_(what), ddl_(std::move(ddl)), rights_(std::move(rights)),
        sequence_(std::move(sequence)) {}
  int kind() const override { return kind_; }
  int placeholder_count() const override { return 0; }
  const std::vector<int>& placeholders() const override { return kNoPlaceholders; }
  const std::vector<ColumnInfo>& columns() const override { return kNoColumns; }
  Error bind(int, Cell) override { return make_error(kBadBindPosition); }
  Error execute() override {
    switch (what_) {
      case What::kDdl:
        catalog_.clear();
        return s_.run_ddl(ddl_);
      case What::kRights:
        catalog_.clear();
        return run_rights(s_, rights_);
      case What::kSequence:
        catalog_.clear();
        return run_sequence_command(s_, sequence_);
      case What::kCommit: return s_.commit();
      case What::kRollback: return s_.rollback();
    }
    return {};
  }
  Error fetch(Row&, bool& end) override {
    end = true;
    return make_error(kFetchOutOfSequence);
  }
  std::int64_t rows_processed() const override { return 0; }
  void cancel() override {}

 private:
  Session& s_;
  CatalogCache& catalog_;
  int kind_;
  What what_;
  std::vector<Step> ddl_;  // DDL: its statements, run as one
  RightsCommand rights_;
  SequenceCommand sequence_;
};

// The ROWIDs of a view (SELECT ROWID FROM v, with the browser's bounds):
// without a lower bound a new snapshot of the view is taken; with one the
// current snapshot is read on from that position (a ROWID of another
// snapshot finds no rows). Positions are delivered as ROWIDs.
class ViewRowidsStatement final : public BoundStatement {
 public:
  ViewRowidsStatement(Session& s, ViewSnapshots& snapshots, StatementText text)
      : BoundStatement(s, std::move(text), nullptr), snapshots_(snapshots) {
    ColumnInfo c;
    c.name = "ROWID";
    c.type = 11;
    c.size = 18;
    columns_.push_back(c);
  }
  int kind() const override { return kKindSelect; }
  const std::vector<ColumnInfo>& columns() const override { return columns_; }
  Error execute() override {
    cancel();
    rows_ = 0;
    std::vector<const char*> params;
    if (Error e = binds_.texts(params)) return e;
    const std::string& view = text_.object;
    auto current = snapshots_.current.find(view);
    if (text_.lower.empty() || current == snapshots_.current.end()) {
      if (Error e = take_snapshot()) return e;
    } else {
      id_ = current->second;
      count_ = snapshots_.rows[id_];
    }
    position_ = 0;
    end_ = count_;
    if (!text_.lower.empty()) {
      const std::optional<RowAddress> from = bound_rowid(0);
      if (!from || from->file != id_) {
        end_ = 0;
      } else {
        position_ = text_.lower == ">" ? from->block : from->block - 1;
      }
    }
    if (text_.upper) {
      const std::optional<RowAddress> to = bound_rowid(1);
      if (!to || to->file != id_) end_ = 0;
      else end_ = std::min<std::int64_t>(end_, static_cast<std::int64_t>(to->block) - 1);
    }
    open_ = true;
    return {};
  }
  Error fetch(Row& row, bool& end) override {
    end = false;
    if (!open_) return make_error(kFetchOutOfSequence);
    if (position_ >= end_) {
      end = true;
      return {};
    }
    ++position_;
    row.has_address = true;
    row.address = RowAddress{static_cast<std::uint32_t>(position_), 1, static_cast<std::uint16_t>(id_)};
    row.cells.assign(1, Cell{format_rowid(row.address)});
    ++rows_;
    return {};
  }
  std::int64_t rows_processed() const override { return rows_; }
  void cancel() override { open_ = false; }

  static std::string name(int id) { return "kepla_view" + std::to_string(id); }

 private:
  // A new snapshot of the view, in place of its current one.
  Error take_snapshot() {
    const std::string& view = text_.object;
    if (auto old = snapshots_.current.find(view); old != snapshots_.current.end()) {
      const int id = old->second;
      snapshots_.current.erase(old);
      snapshots_.views.erase(id);
      snapshots_.rows.erase(id);
      if (Error e = s_.run("CLOSE " + name(id))) return e;
    }
    const int id = snapshots_.next % 0xffff + 1;
    snapshots_.next = id;
    if (snapshots_.views.count(id))
      if (Error e = s_.run("CLOSE " + name(id))) return e;
    // Declared outside a transaction when none is open, the snapshot is
    // stored at once and holds no lock. Declared and counted in one round
    // trip, so that a pooler gives both the same server connection.
    std::vector<Result> results;
    if (Error e = s_.run({{Step::kRun, "DECLARE " + name(id) + " SCROLL CURSOR WITH HOLD FOR SELECT * FROM " + view, {}},
                          {Step::kRun, "MOVE FORWARD ALL IN " + name(id), {}}},
                         &results, Session::Effect::kNone))
      return e;
    snapshots_.current[view] = id;
    snapshots_.views[id] = view;
    id_ = id;
    count_ = std::atoll(PQcmdTuples(results[1].get()));
    snapshots_.rows[id] = count_;
    return {};
  }

  ViewSnapshots& snapshots_;
  std::vector<ColumnInfo> columns_;
  int id_ = 0;
  std::int64_t count_ = 0, position_ = 0, end_ = 0, rows_ = 0;
  bool open_ = false;
};

// The ROWIDs of a table in ROWID order (the browser's chunks): read in
// windows of kWindowBlocks blocks from the lower bound on (a TID range scan
// each, sorted within the window), so that no read sorts the rest of the
// table. Descending, the windows go down from the first bound (or the
// table's last block) to block 0 or the second bound.
class TableRowidsStatement final : public BoundStatement {
 public:
  TableRowidsStatement(Session& s, StatementText text, Result described)
      : BoundStatement(s, std::move(text), nullptr) {
    columns_.push_back(describe_column(described.get(), 0));
  }
  int kind() const override { return kKindSelect; }
  const std::vector<ColumnInfo>& columns() const override { return columns_; }
  Error execute() override {
    cancel();
    rows_ = 0;
    std::vector<const char*> params;
    if (Error e = binds_.texts(params)) return e;
    from_ = RowAddress{};
    after_ = false;
    has_to_ = text_.upper;
    descending_ = text_.descending;
    inclusive_ = false;
    // A bound whose file is not 0 is no table row's ROWID: no rows.
    bool none = false;
    if (!text_.lower.empty()) {
      if (Error e = bound(0, from_, none)) return e;
      after_ = text_.lower == ">";
      inclusive_ = text_.lower == "<=";
    }
    if (has_to_)
      if (Error e = bound(1, to_, none)) return e;
    Result res;
    if (Error e = s_.run("SELECT pg_catalog.pg_relation_size(to_regclass($1)) / "
                         "current_setting('block_size')::int8",
                         {text_.object.c_str()}, &res))
      return e;
    blocks_ = none ? 0 : std::atoll(PQgetvalue(res.get(), 0, 0));
    // Descending with no first bound: below the block after the last.
    if (descending_ && text_.lower.empty()) from_ = RowAddress{static_cast<std::uint32_t>(blocks_), 0, 0};
    window_.reset();
    next_ = 0;
    open_ = true;
    return {};
  }
  Error fetch(Row& row, bool& end) override {
    end = false;
    if (!open_) return make_error(kFetchOutOfSequence);
    while (!window_ || next_ >= PQntuples(window_.get())) {
      if (!next_window(end)) return {};
      if (Error e = read_window()) {
        open_ = false;
        return e;
      }
    }
    const char* tid = PQgetvalue(window_.get(), next_, 0);
    row.cells.resize(1);
    read_cell(columns_[0], kTidOid, tid, row.cells[0]);
    row.has_address = read_tid(tid, row.address);
    ++next_;
    ++rows_;
    return {};
  }
  std::int64_t rows_processed() const override { return rows_; }
  void cancel() override {
    open_ = false;
    window_.reset();
  }

 private:
  static constexpr std::uint32_t kWindowBlocks = 32;

  // Bound k as a table row's address; none is set for a ROWID of a file
  // other than 0. ORA-01410 for a text that is no ROWID.
  Error bound(std::size_t k, RowAddress& address, bool& none) const {
    std::optional<RowAddress> a = bound_rowid(k);
    if (!a) return make_error(kInvalidRowid);
    if (a->file != 0) none = true;
    address = *a;
    return {};
  }

  // The next window's bounds; false (and end) when none is left.
  bool next_window(bool& end) {
    if (descending_) return next_window_down(end);
    if (window_) {
      // On from the block after the last window.
      from_ = RowAddress{window_end_, 0, 0};
      after_ = false;
    }
    if (from_.block >= blocks_ || (has_to_ && (from_.block > to_.block || (from_.block == to_.block && from_.row >= to_.row)))) {
      open_ = false;
      window_.reset();
      end = true;
      return false;
    }
    window_end_ = from_.block + kWindowBlocks;
    return true;
  }

  // Descending: the window of the kWindowBlocks blocks up to from_'s, below
  // from_ (or up to it, inclusive_).
  bool next_window_down(bool& end) {
    if (window_) {
      if (window_start_ == 0) from_ = RowAddress{};
      else from_ = RowAddress{window_start_, 0, 0};
      inclusive_ = false;
    }
    const bool nothing_below = !inclusive_ && from_.block == 0 && from_.row == 0;
    if (nothing_below || blocks_ == 0 || (window_ && window_start_ == 0) ||
        (has_to_ && (from_.block < to_.block || (from_.block == to_.block && from_.row <= to_.row)))) {
      open_ = false;
      window_.reset();
      end = true;
      return false;
    }
    window_start_ = from_.block >= kWindowBlocks ? from_.block + 1 - kWindowBlocks : 0;
    return true;
  }

  Error read_window_down() {
    const std::string hi = tid(from_);
    const bool to_inside = has_to_ && to_.block >= window_start_;
    const std::string lo = to_inside ? tid(to_) : tid({window_start_, 0, 0});
    Result res;
    if (Error e = s_.run("SELECT ctid FROM " + text_.object + " WHERE ctid " + (inclusive_ ? "<=" : "<") +
                             " $1::tid AND ctid " + (to_inside ? ">" : ">=") + " $2::tid ORDER BY ctid DESC",
                         {hi.c_str(), lo.c_str()}, &res))
      return e;
    window_ = std::move(res);
    next_ = 0;
    return {};
  }

  Error read_window() {
    if (descending_) return read_window_down();
    const std::string lo = tid(from_), hi = has_to_ && to_.block < window_end_ ? tid(to_) : tid({window_end_, 0, 0});
    Result res;
    if (Error e = s_.run("SELECT ctid FROM " + text_.object + " WHERE ctid " + (after_ ? ">" : ">=") +
                             " $1::tid AND ctid < $2::tid ORDER BY ctid",
                         {lo.c_str(), hi.c_str()}, &res))
      return e;
    window_ = std::move(res);
    next_ = 0;
    return {};
  }

  static std::string tid(RowAddress a) {
    return "(" + std::to_string(a.block) + "," + std::to_string(a.row) + ")";
  }

  std::vector<ColumnInfo> columns_;
  RowAddress from_, to_;
  bool after_ = false, has_to_ = false, open_ = false;
  bool descending_ = false, inclusive_ = false;
  std::uint32_t window_start_ = 0;
  std::int64_t blocks_ = 0;
  std::uint32_t window_end_ = 0;
  Result window_;
  int next_ = 0;
  std::int64_t rows_ = 0;
};

// SELECT * FROM v WHERE ROWID = :1 over a view: the row at the ROWID's
// position of the view's current snapshot.
class ViewRowStatement final : public BoundStatement {
 public:
  ViewRowStatement(Session& s, ViewSnapshots& snapshots, StatementText text, Result described)
      : BoundStatement(s, std::move(text), nullptr), snapshots_(snapshots) {
    for (int i = 0; i < PQnfields(described.get()); ++i) {
      columns_.push_back(describe_column(described.get(), i));
      types_.push_back(PQftype(described.get(), i));
    }
  }
  int kind() const override { return kKindSelect; }
  const std::vector<ColumnInfo>& columns() const override { return columns_; }
  Error execute() override {
    cancel();
    rows_ = 0;
    std::vector<const char*> params;
    if (Error e = binds_.texts(params)) return e;
    std::optional<RowAddress> address = bound_rowid(0);
    if (!address) return make_error(kInvalidRowid);
    open_ = true;
    auto found = snapshots_.views.find(address->file);
    if (found == snapshots_.views.end() || found->second != text_.object || address->block == 0) return {};
    if (Error e = s_.run("FETCH ABSOLUTE " + std::to_string(address->block) + " FROM " +
                             ViewRowidsStatement::name(address->file),
                         {}, &row_)) {
      open_ = false;
      // The snapshot lives in the server session that declared it; a
      // pooler in transaction mode may have given this statement another.
      if (e.code == kFetchOutOfSequence)
        return make_error(kFeatureNotEnabled, "a view's rows kept between keys (pooler)");
      return e;
    }
    row_address_ = *address;
    return {};
  }
  Error fetch(Row& row, bool& end) override {
    end = false;
    if (!open_) return make_error(kFetchOutOfSequence);
    if (!row_ || PQntuples(row_.get()) == 0) {
      end = true;
      return {};
    }
    row.cells.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const int c = static_cast<int>(i);
      if (PQgetisnull(row_.get(), 0, c)) row.cells[i] = std::monostate{};
      else
        read_cell(columns_[i], types_[i],
                  std::string_view(PQgetvalue(row_.get(), 0, c), static_cast<std::size_t>(PQgetlength(row_.get(), 0, c))),
                  row.cells[i]);
    }
    row.has_address = true;
    row.address = row_address_;
    row_.reset();
    ++rows_;
    return {};
  }
  std::int64_t rows_processed() const override { return rows_; }
  void cancel() override {
    open_ = false;
    row_.reset();
  }

 private:
  ViewSnapshots& snapshots_;
  std::vector<ColumnInfo> columns_;
  std::vector<Oid> types_;
  Result row_;
  RowAddress row_address_;
  bool open_ = false;
  std::int64_t rows_ = 0;
};

// Whether object (as PostgreSQL reads it) is a view, which has no ctid.
Error is_view(Session& s, const std::string& object, bool& view) {
  Result res;
  if (Error e = s.run("SELECT c.relkind FROM pg_catalog.pg_class c WHERE c.oid = to_regclass($1)",
                      {object.c_str()}, &res))
    return e;
  view = PQntuples(res.get()) == 1 && PQgetvalue(res.get(), 0, 0)[0] == 'v';
  return {};
}

// The statement of a query (rows to fetch) or of a row change.
std::unique_ptr<Statement> row_statement(Session& s, StatementText text, Result described) {
  if (text.kind == kKindSelect) return std::make_unique<QueryStatement>(s, std::move(text), std::move(described));
  return std::make_unique<ChangeStatement>(s, std::move(text), std::move(described));
}

}  // namespace

Error prepare_statement(Session& s, ViewSnapshots& snapshots, CatalogCache& catalog, std::string_view sql,
                        std::unique_ptr<Statement>& statement) {
  statement.reset();
  const dialect::Tokens tokens = dialect::tokenize(sql);
  if (!tokens.ok) return make_error(kInvalidCharacter);
  if (is_rights_command(tokens)) {
    RightsCommand rights;
    if (Error e = parse_rights(tokens, rights)) return e;
    const int kind = rights.grant ? kKindGrant : kKindRevoke;
    statement = std::make_unique<CommandStatement>(s, catalog, kind, CommandStatement::What::kRights,
                                                   std::vector<Step>(), rights);
    return {};
  }
  if (is_sequence_command(tokens)) {
    SequenceCommand sequence;
    if (Error e = parse_sequence_command(tokens, sequence)) return e;
    const int kind = sequence.create ? kKindCreateSequence : kKindDropSequence;
    statement = std::make_unique<CommandStatement>(s, catalog, kind, CommandStatement::What::kSequence,
                                                   std::vector<Step>(), RightsCommand{}, std::move(sequence));
    return {};
  }
  if (tokens.tokens.size() > 2 && tokens.tokens[0].is_word("LOCK") && tokens.tokens[1].is_word("TABLE")) {
    std::string object;
    if (Error e = read_lock_table(tokens, object)) return e;
    statement = std::make_unique<HoldStatement>(s, std::move(object));
    return {};
  }
  StatementText text;
  if (Error e = write_statement(tokens, text)) return e;
  if (text.kind == kKindCommit || text.kind == kKindRollback) {
    statement = std::make_unique<CommandStatement>(
        s, catalog, text.kind,
        text.kind == kKindCommit ? CommandStatement::What::kCommit : CommandStatement::What::kRollback);
    return {};
  }
  if (text.kind == kKindCreateView) {
    std::vector<Step> steps;
    if (Error e = write_create_view(s, tokens, sql, steps)) return e;
    statement =
        std::make_unique<CommandStatement>(s, catalog, text.kind, CommandStatement::What::kDdl, std::move(steps));
    return {};
  }
  if (text.ddl || text.kind == kKindGrant || text.kind == kKindRevoke) {
    statement = std::make_unique<CommandStatement>(s, catalog, text.kind, CommandStatement::What::kDdl,
                                                   std::vector<Step>{{Step::kRun, text.sql, {}}});
    return {};
  }
  if (text.shape != Shape::kOther) {
    bool view = false;
    if (Error e = is_view(s, text.object, view)) return e;
    // A view's snapshot is read forward: it gives no descending ROWIDs.
    if (view && text.shape == Shape::kRowidList && text.descending) return make_error(kFeatureNotEnabled);
    if (view && text.shape == Shape::kRowidList) {
      statement = std::make_unique<ViewRowidsStatement>(s, snapshots, std::move(text));
      return {};
    }
    if (!view && text.shape == Shape::kRowidList && text.ordered) {
      Result described;
      if (Error e = describe(s, text.sql, described)) return e;
      statement = std::make_unique<TableRowidsStatement>(s, std::move(text), std::move(described));
      return {};
    }
    if (view) {
      Result described;
      if (Error e = describe(s, "SELECT * FROM " + text.object, described)) return e;
      statement = std::make_unique<ViewRowStatement>(s, snapshots, std::move(text), std::move(described));
      return {};
    }
  }
  Result described;
  // A query is read through the dialect's tree; where the tree does not
  // carry it (ORA-00439), it goes as written, and when the server refuses
  // that too, the answer is the tree's ORA-00439; a function's refusal
  // is final, as the server's namesake would answer otherwise than Oracle.
  // The row browser's ROWID shapes are the writer's: they need no catalog
  // round trips.
  Error not_carried;
  if (text.shape == Shape::kOther && (text.kind == kKindSelect || text.kind == kKindInsert ||
                                      text.kind == kKindUpdate || text.kind == kKindDelete)) {
    TreeReading tree = read_through_tree(s, catalog, tokens);
    const Error& e = tree.error;
    // A text with names the dialect does not know (pg_catalog's objects,
    // columns and functions) is the server's to judge; when the server
    // refuses it too, Oracle's error is the tree's.
    const bool unknown = !tree.rendered && (e.code == kInvalidColumnName || e.code == kTableNotFound);
    if (tree.rendered || unknown) {
      if (tree.rendered) {
        if (e) return e;
        described = std::move(tree.described);
      } else if (describe(s, text.sql, described)) {
        // Nor does the server read it as written (a (+) beside, say): a
        // function the dialect does not know may be the server's own.
        if (e.code != kInvalidColumnName) return e;
        TreeReading own = read_through_tree(s, catalog, tokens, true);
        if (!own.rendered || own.error) return e;
        tree = std::move(own);
        described = std::move(tree.described);
      }
      statement = row_statement(s, std::move(tree.rendered ? tree.text : text), std::move(described));
      return {};
    }
    // The writer has no reading of sequences: a statement that uses one
    // keeps the tree's refusal.
    if (e.code != kFeatureNotEnabled || tree.text.final_refusal || uses_sequence(tokens.tokens)) return e;
    not_carried = e;
  }
  if (Error e = describe(s, text.sql, described)) {
    // The server does not read the Oracle form (ROWNUM as a column, say).
    const bool unread = e.code == kInvalidColumnName || e.code == kInvalidSql || e.code == kInconsistentTypes ||
                        e.code == kInternal;
    return not_carried && unread ? not_carried : e;
  }
  statement = row_statement(s, std::move(text), std::move(described));
  return {};
}

}  // namespace kepla::engine::postgres
