// The statements of the run that the SQL window can bring back into its
// editor: the last 20 statements run, kept in a program-wide array of
// texts (oldest first), and a walk through them from the newest back.
//
// Nothing here runs or shows a statement.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "value/value.h"

namespace kepla::sql {

inline constexpr std::size_t kHistoryLength = 20;

// The program-wide array of the statements run (SQL_HIST), declared empty
// on the first call of the run.
value::Value& statement_history();

// Adds statement as the newest entry of history (an array of texts, oldest
// first); beyond kHistoryLength entries the oldest goes. A blank statement,
// or one equal to the newest entry, is not added.
void remember_statement(value::Value& history, std::string_view statement);

// A walk through a history, which must outlive it and not change while it
// walks (remember a statement, then start a new walk). It starts past the
// newest entry, where the text being edited stands.
class Recall {
 public:
  explicit Recall(const value::Value& history) : history_(history) {}

  // The entry before the walk's position (the newest first), or nothing at
  // the oldest. Leaving the text being edited keeps it as `editing`.
  std::optional<std::string> older(std::string_view editing);
  // The entry after the walk's position, or past the newest the text kept
  // by older; nothing when the walk stands past the newest already.
  std::optional<std::string> newer();
  // Back past the newest entry, with nothing kept.
  void restart();

 private:
  std::size_t size() const;

  const value::Value& history_;
  std::optional<std::size_t> at_;  // the entry shown; none past the newest
  std::string editing_;
};

}  // namespace kepla::sql
