// seq.NEXTVAL and seq.CURRVAL at run time: the SQL function
// kepla_sequence(k) that the translation of a statement calls (see
// SequenceRef in catalog.h), the session's CURRVAL of each sequence, and
// the running statement's count of evaluations.
//
// A statement sets itself running (SequenceValues::running) before each
// step of its SQLite statement; the function fails when none is. A value
// is advanced in the session's transaction, through the catalog.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/sqlite/catalog.h"

namespace kepla::engine::sqlite {

// The sequences of one statement, with the evaluations of its current
// execution.
class SequenceUse {
 public:
  explicit SequenceUse(std::vector<SequenceRef> refs)
      : refs_(std::move(refs)), evaluated_(refs_.size(), 0) {}
  // A new execution: the next evaluation of each sequence starts a row.
  void restart() { evaluated_.assign(refs_.size(), 0); }
  // True when the statement advances some sequence (it then writes).
  bool advances() const;
  bool empty() const { return refs_.empty(); }

 private:
  friend class SequenceValues;
  std::vector<SequenceRef> refs_;
  std::vector<int> evaluated_;
};

// One session's sequence state.
class SequenceValues {
 public:
  explicit SequenceValues(Catalog& catalog) : catalog_(catalog) {}

  // Registers kepla_sequence on db (the session's handle). Returns SQLite's
  // result code.
  int register_function(sqlite3* db);

  // The statement whose step runs next, or null.
  SequenceUse* running = nullptr;

  // The Oracle error with which the function last failed (cleared by
  // taking it); SQLite reports the failure only as a step's error.
  Error take_failure();

  // The value of reference k of the running statement; the failure set.
  bool value_of(int k, std::int64_t& value);

  // The sequences advanced since the last end of a transaction, as
  // (owner, name): a rollback keeps their positions, as Oracle never gives
  // a number twice.
  const std::vector<std::pair<std::string, std::string>>& advanced() const { return advanced_; }
  void transaction_ended() { advanced_.clear(); }

 private:
  Catalog& catalog_;
  std::map<std::string, std::int64_t> current_;  // "OWNER.NAME": its CURRVAL
  std::vector<std::pair<std::string, std::string>> advanced_;
  Error failure_;
};

}  // namespace kepla::engine::sqlite
