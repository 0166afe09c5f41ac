// seq.NEXTVAL and seq.CURRVAL at run time: the SQL functions that the
// translation of a statement calls (see SequenceRef in catalog.h) —
// kepla_sequence_row(), which advances the statement's NEXTVAL sequences
// at the start of a row, and kepla_sequence(k), the current value of
// reference k — and the session's CURRVAL of each sequence.
//
// A statement sets itself running (SequenceValues::running) before each
// step of its SQLite statement; the functions fail when none is. A value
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

// The sequences of one statement.
class SequenceUse {
 public:
  explicit SequenceUse(std::vector<SequenceRef> refs) : refs_(std::move(refs)) {}
  // True when the statement advances some sequence (it then writes).
  bool advances() const;
  bool empty() const { return refs_.empty(); }

 private:
  friend class SequenceValues;
  std::vector<SequenceRef> refs_;
};

// One session's sequence state.
class SequenceValues {
 public:
  explicit SequenceValues(Catalog& catalog) : catalog_(catalog) {}

  // Registers kepla_sequence and kepla_sequence_row on db (the session's
  // handle). Returns SQLite's result code.
  int register_function(sqlite3* db);

  // The statement whose step runs next, or null.
  SequenceUse* running = nullptr;

  // The Oracle error with which a function last failed (cleared by taking
  // it); SQLite reports the failure only as a step's error.
  Error take_failure();

  // Advances the running statement's NEXTVAL sequences for a new row; the
  // failure set.
  bool advance_row();
  // The current value of reference k of the running statement; the
  // failure set (ORA-08002 when the session has none).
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
