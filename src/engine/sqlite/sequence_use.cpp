/*
 * Feeds sequence numbers to a running SQL statement through two SQLite functions. The row function
 * advances the sequences that the running statement marks as next and stores each new number in a
 * map keyed by owner and name; the value function only reads that map, so the row function has to
 * run first within a row. A failure is kept as an Oracle error for the session to take, since
 * SQLite itself is given only a fixed text.
 */
#include "engine/sqlite/sequence_use.h"

#include <algorithm>
#include <utility>

#include "engine/errors.h"

namespace kepla::engine::sqlite {

namespace {

// The message SQLite is given when a function fails; the statement
// reports the failure it took instead.
constexpr const char* kFailed = "kepla_sequence failed";

void sequence_value(sqlite3_context* context, int, sqlite3_value** argv) {
  auto* values = static_cast<SequenceValues*>(sqlite3_user_data(context));
  std::int64_t value = 0;
  if (!values->value_of(sqlite3_value_int(argv[0]), value)) {
    sqlite3_result_error(context, kFailed, -1);
    return;
  }
  sqlite3_result_int64(context, value);
}

void sequence_row(sqlite3_context* context, int, sqlite3_value**) {
  auto* values = static_cast<SequenceValues*>(sqlite3_user_data(context));
  if (!values->advance_row()) {
    sqlite3_result_error(context, kFailed, -1);
    return;
  }
  sqlite3_result_int(context, 1);
}

}  // namespace

// False for a statement with only CURRVAL references, which lets a query run without opening a
// write transaction.
bool SequenceUse::advances() const {
  return std::any_of(refs_.begin(), refs_.end(), [](const SequenceRef& r) { return r.next; });
}

// SQLite keeps the bare pointer to this object, which must therefore outlive any call of the
// functions on db.
int SequenceValues::register_function(sqlite3* db) {
  // Not deterministic: each call may give another value.
  const int rc = sqlite3_create_function(db, "kepla_sequence", 1, SQLITE_UTF8, this, sequence_value, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_function(db, "kepla_sequence_row", 0, SQLITE_UTF8, this, sequence_row, nullptr, nullptr);
}

// Leaves an empty error behind, so a later step's failure is not reported as this one.
Error SequenceValues::take_failure() { return std::exchange(failure_, Error{}); }

bool SequenceValues::advance_row() {
  if (running == nullptr) {
    failure_ = make_error(kInternal, "sequence reference");
    return false;
  }
  for (const SequenceRef& ref : running->refs_) {
    if (!ref.next) continue;
    std::int64_t value = 0;
    // If this fails, sequences advanced earlier in the loop keep their new values and their place
    // in advanced_.
    if (Error e = catalog_.advance_sequence(ref.owner, ref.name, value)) {
      failure_ = e;
      return false;
    }
    current_[ref.owner + "." + ref.name] = value;
    const std::pair<std::string, std::string> which{ref.owner, ref.name};
    // Listed once however many rows advance it, so a rollback restores its position once.
    if (std::find(advanced_.begin(), advanced_.end(), which) == advanced_.end()) advanced_.push_back(which);
  }
  return true;
}

bool SequenceValues::value_of(int k, std::int64_t& value) {
  // k counts from 0: with two references, 0 and 1 are valid and 2 fails.
  if (running == nullptr || k < 0 || static_cast<std::size_t>(k) >= running->refs_.size()) {
    failure_ = make_error(kInternal, "sequence reference");
    return false;
  }
  const SequenceRef& ref = running->refs_[static_cast<std::size_t>(k)];
  const std::string key = ref.owner + "." + ref.name;
  auto it = current_.find(key);
  if (it == current_.end()) {
    failure_ = make_error(kCurrvalNotDefined, key);
    return false;
  }
  value = it->second;
  return true;
}

}  // namespace kepla::engine::sqlite
