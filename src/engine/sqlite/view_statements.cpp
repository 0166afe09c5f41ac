/*
 * Runs reads of a view by ROWID over the session's snapshot, presenting positions in it as ROWIDs
 * whose file is the view's id. view_read tells the form of a statement, and make_view_statement
 * wraps the translated statement in one that keeps the bound values as well as handing them on.
 * Listing the ROWIDs takes a snapshot when needed and walks its positions; reading one row uses
 * only a snapshot already held, and otherwise runs the statement as translated. Both work on
 * session.views, so a snapshot taken by one statement replaces what another was reading.
 */
#include "engine/sqlite/view_statements.h"

#include <limits>
#include <string>
#include <utility>

#include "engine/dialect/browser_reads.h"
#include "engine/errors.h"
#include "engine/rowid.h"
#include "engine/sqlite/database.h"
#include "engine/sqlite/native_error.h"
#include "engine/statement_kinds.h"

namespace kepla::engine::sqlite {

namespace {

using dialect::Token;

// The position in view `view`'s snapshot that a bound value names as a
// ROWID, or 0 when it names none.
std::int64_t position_of(const Cell& value, int view) {
  const std::string* text = std::get_if<std::string>(&value);
  if (!text) return 0;
  const std::optional<RowAddress> address = parse_rowid(*text);
  // The file number must be the view's id: for view 12, the ROWID of file 12 and row 5 gives 5,
  // while one of file 7 gives 0. Zero is free to mean none because positions start at 1.
  if (!address || address->file != view) return 0;
  return rowid_of(*address);
}

// Takes a new snapshot of view for session.
Error take_snapshot(Session& session, const ObjectInfo& view) {
  const char* path = sqlite3_db_filename(session.db.handle(), "main");
  // sqlite3_db_filename can return null, from which a std::string must not be built.
  return session.views.take(path ? path : "", session.user, view, session.catalog.columns(view.storage));
}

// A statement of these forms: the statement as translated, for its
// columns and placeholders, and the values bound by number.
class ViewStatement : public Statement {
 public:
  int kind() const override { return kKindSelect; }
  int placeholder_count() const override { return as_written_->placeholder_count(); }
  const std::vector<int>& placeholders() const override { return as_written_->placeholders(); }
  const std::vector<ColumnInfo>& columns() const override { return as_written_->columns(); }
  Error bind(int number, Cell value) override {
    // The wrapped statement takes the value first, so one it refuses leaves the kept bounds as
    // they were. One number may serve both bounds, which is why the value is copied for the lower
    // and moved only for the upper.
    if (Error e = as_written_->bind(number, value)) return e;
    if (number == read_.lower_number) {
      lower_ = value;
      lower_bound_ = true;
    }
    if (number == read_.upper_number) {
      upper_ = std::move(value);
      upper_bound_ = true;
    }
    return {};
  }

 protected:
  ViewStatement(Session& session, ViewRead read, std::unique_ptr<Statement> as_written,
                std::shared_ptr<RightsCheck> rights)
      : session_(session), read_(std::move(read)), as_written_(std::move(as_written)), rights_(std::move(rights)) {
    // Paired with the destructor: when the last such statement goes, the snapshot stops reading
    // the file and ends at the rows stored so far.
    session_.views.open_statement();
  }
  ~ViewStatement() override { session_.views.close_statement(); }

  Session& session_;
  const ViewRead read_;
  const std::unique_ptr<Statement> as_written_;
  const std::shared_ptr<RightsCheck> rights_;
  Cell lower_, upper_;
  // Kept apart from the values, so that a bound never given is an error while a null one merely
  // names no position.
  bool lower_bound_ = false, upper_bound_ = false;
};

// SELECT ROWID FROM v [bounds] ORDER BY ROWID: positions of v's snapshot.
class ViewRowidsStatement final : public ViewStatement {
 public:
  ViewRowidsStatement(Session& session, ViewRead read, std::unique_ptr<Statement> as_written,
                      std::shared_ptr<RightsCheck> rights)
      : ViewStatement(session, std::move(read), std::move(as_written), std::move(rights)) {}

  Error execute() override {
    cancel();
    rows_ = 0;
    const bool lower = !read_.lower.empty();
    if ((lower && !lower_bound_) || (read_.upper && !upper_bound_)) return make_error(kVariableNotBound);
    // Checked at each execution and before the snapshot is touched, since the stored rows are read
    // without running as_written_.
    if (Error e = rights_->check(session_)) return e;
    // Without a lower bound the listing starts afresh, so it takes a new snapshot even if one of
    // this view is held. With a bound it continues, and the held snapshot must stay for the
    // bound's position to keep its meaning.
    if (!lower || session_.views.view() != read_.view.id)
      if (Error e = take_snapshot(session_, read_.view)) return e;
    next_ = 1;
    last_ = std::numeric_limits<std::int64_t>::max();
    if (lower) {
      const std::int64_t from = position_of(lower_, read_.view.id);
      // A bound that names no position gives no rows. With ">=" next_ becomes 0 and still passes
      // the test against last_ in fetch, but reach finds no row below position 1.
      if (from == 0) last_ = 0;
      // After position 200, ">" goes on at 201 and ">=" at 200 again.
      next_ = read_.lower == ">" ? from + 1 : from;
    }
    if (read_.upper) {
      const std::int64_t to = position_of(upper_, read_.view.id);
      // The upper bound is exclusive: a ROWID of position 5 makes 4 the last one read.
      last_ = to == 0 ? 0 : std::min(last_, to - 1);
    }
    open_ = true;
    return {};
  }

  Error fetch(Row& row, bool& end) override {
    end = false;
    if (!open_) return make_error(kFetchOutOfSequence);
    bool there = false;
    // Another statement may have taken a snapshot of a different view since execute; the rows then
    // end here, as these positions mean nothing in it.
    if (next_ <= last_ && session_.views.view() == read_.view.id) {
      if (Error e = session_.views.reach(next_, there)) {
        open_ = false;
        return e;
      }
    }
    // open_ stays set, so fetching again after the end reports the end again and not a call out of
    // sequence.
    if (!there) {
      end = true;
      return {};
    }
    row.has_address = true;
    row.address = address_of(next_, static_cast<std::uint16_t>(read_.view.id));
    row.cells.assign(1, Cell{format_rowid(row.address)});
    ++next_;
    ++rows_;
    return {};
  }

  std::int64_t rows_processed() const override { return rows_; }
  void cancel() override { open_ = false; }

 private:
  std::int64_t next_ = 1, last_ = 0, rows_ = 0;
  bool open_ = false;
};

// SELECT * FROM v WHERE ROWID = :1: with a position of v's snapshot, the
// row there; otherwise as written.
class ViewRowStatement final : public ViewStatement {
 public:
  ViewRowStatement(Session& session, ViewRead read, std::unique_ptr<Statement> as_written,
                   std::shared_ptr<RightsCheck> rights)
      : ViewStatement(session, std::move(read), std::move(as_written), std::move(rights)) {}

  Error execute() override {
    cancel();
    const std::int64_t position = lower_bound_ ? position_of(lower_, read_.view.id) : 0;
    // An unbound value also comes here as position 0, which leaves it to the translated statement
    // to answer for it.
    if (position == 0 || session_.views.view() != read_.view.id) {
      active_ = as_written_.get();
      return as_written_->execute();
    }
    if (Error e = rights_->check(session_)) return e;
    if (read_.view.hidden_rowid) {
      std::int64_t rowid = 0;
      bool found = false;
      if (Error e = session_.views.rowid_at(position, rowid, found)) return e;
      // The bind goes straight to as_written_, so lower_ keeps the position's ROWID for restoring.
      // If position 7 stands for table rowid 42, the statement runs with the ROWID of 42 in the
      // table's file, and fetch puts 7 and the view's id back as the row's address.
      if (!found) return none();
      // The table row, through the view: the ROWID bound is the table's
      // for this execution, and the one given again after it.
      if (Error e = as_written_->bind(
              read_.lower_number, Cell{format_rowid(address_of(
                                      rowid, static_cast<std::uint16_t>(read_.view.rowid_file)))}))
        return e;
      Error e = as_written_->execute();
      // Restored even when execute failed, or a later run as written would look for the table's
      // ROWID. The error of execute takes precedence over one from restoring.
      if (Error restored = as_written_->bind(read_.lower_number, lower_); restored && !e)
        e = restored;
      active_ = as_written_.get();
      position_ = position;
      return e;
    }
    bool there = false;
    if (Error e = session_.views.reach(position, there)) return e;
    if (!there) return none();
    // Comes after reach, which stores the row that this statement is to find.
    if (Error e = prepare_stored()) return e;
    if (Error e = stored_->bind(1, Cell{position})) return e;
    active_ = stored_.get();
    return stored_->execute();
  }

  Error fetch(Row& row, bool& end) override {
    end = false;
    // Tested before active_, which is null in this case too: an execution that found no row must
    // report the end, not a call out of sequence.
    if (empty_) {
      end = true;
      return {};
    }
    if (!active_) return make_error(kFetchOutOfSequence);
    const Error e = active_->fetch(row, end);
    // position_ is set only for a row read through its table; the other two reads keep the address
    // they deliver.
    if (!e && !end && position_ != 0) row.address = address_of(position_, static_cast<std::uint16_t>(read_.view.id));
    return e;
  }

  std::int64_t rows_processed() const override { return active_ ? active_->rows_processed() : 0; }

  void cancel() override {
    as_written_->cancel();
    if (stored_) stored_->cancel();
    active_ = nullptr;
    empty_ = false;
    position_ = 0;
  }

 private:
  // No row: the position is past the snapshot's rows.
  Error none() {
    empty_ = true;
    return {};
  }

  // The read of one stored row of the current snapshot.
  Error prepare_stored() {
    // The SQL names the table of one generation, so a statement made for generation 3 cannot serve
    // 4, even for the same view.
    if (stored_ && stored_generation_ == session_.views.generation()) return {};
    stored_.reset();
    std::string sql = "SELECT ";
    for (const Catalog::StoredColumn& c : session_.catalog.columns(read_.view.storage))
      sql += quote_name(c.name) + ", ";
    // The position goes last because has_address makes the last result column the row's address;
    // with the view's id as file it forms the same ROWID that was bound.
    sql += quote_name(kPositionColumn) + " FROM " + session_.views.rows_table() + " WHERE " +
           quote_name(kPositionColumn) + " = ?1";
    // The rows are in a TEMP table, visible only to the snapshot's own connection, so the
    // session's connection cannot prepare this.
    sqlite3* db = session_.views.rows_database();
    sqlite3_stmt* st = nullptr;
    if (const int rc = sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        rc != SQLITE_OK)
      return oracle_error(db, rc);
    Translation t;
    t.sql = std::move(sql);
    t.types = read_.types;
    t.has_address = true;
    t.address_file = read_.view.id;
    t.placeholder_count = 1;
    t.positions = {1};
    stored_ = make_query(session_, st, std::move(t));
    stored_generation_ = session_.views.generation();
    return {};
  }

  Statement* active_ = nullptr;  // the statement delivering the rows
  bool empty_ = false;           // executed, with no row to deliver
  std::int64_t position_ = 0;    // the position read through the table row
  std::unique_ptr<Statement> stored_;
  unsigned stored_generation_ = 0;
};

}  // namespace

ViewRead view_read(const std::vector<Token>& t, const Translation& translated) {
  ViewRead read;
  if (translated.object.type != ObjectType::kView || translated.object.id == 0) return read;
  const dialect::BrowserRead browser = dialect::browser_read(t);
  const std::vector<int>& numbers = translated.positions;
  if (browser.form == dialect::BrowserRead::Form::kRowids) {
    // A view's snapshot reads forward only: its ROWIDs in descending order
    // are refused (session.cpp).
    if (browser.descending) {
      read.form = ViewRead::Form::kDescending;
      read.view = translated.object;
      return read;
    }
    if (!browser.ordered) return read;
    read.form = ViewRead::Form::kRowids;
    read.lower = browser.lower;
    read.upper = browser.upper;
    // The placeholders in the order they first appear: the lower bound's,
    // then the upper's (the same one when both are the same).
    if (!read.lower.empty()) read.lower_number = numbers.at(0);
    // For ">= :1 AND ROWID < :2" the numbers are 1 and 2. With :1 in both places there is one
    // entry, both bounds get number 1, and a single bind fills both.
    if (read.upper) read.upper_number = numbers.size() > 1 ? numbers.at(1) : numbers.at(0);
  } else if (browser.form == dialect::BrowserRead::Form::kRow) {
    read.form = ViewRead::Form::kRow;
    read.lower_number = numbers.at(0);
    // Kept for prepare_stored, whose own query over the stored rows has no translation to take the
    // types from.
    read.types = translated.types;
  } else {
    return read;
  }
  read.view = translated.object;
  return read;
}

std::unique_ptr<Statement> make_view_statement(Session& session, ViewRead read,
                                               std::unique_ptr<Statement> as_written,
                                               std::shared_ptr<RightsCheck> rights) {
  // Any form but kRowids becomes a one-row read, so callers must not pass kNone or kDescending.
  if (read.form == ViewRead::Form::kRowids)
    return std::make_unique<ViewRowidsStatement>(session, std::move(read), std::move(as_written),
                                                 std::move(rights));
  return std::make_unique<ViewRowStatement>(session, std::move(read), std::move(as_written), std::move(rights));
}

}  // namespace kepla::engine::sqlite
