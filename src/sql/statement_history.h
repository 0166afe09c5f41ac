// The statements the SQL window can bring back into its editor: the last
// 500 run on the database, kept across runs of the program in its history
// file (sql/history_file.h) and, for the run, in a program-wide array of
// texts (oldest first); and a walk through them from the newest back.
//
// Nothing here runs or shows a statement.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "value/value.h"

namespace kepla::sql {

inline constexpr std::size_t kHistoryLength = 500;

// The program-wide array of the statements run (SQL_HIST): on the first
// call of the run, declared with the entries of the history file.
value::Value& statement_history();

// Adds statement as the newest entry of history (an array of texts, oldest
// first); beyond kHistoryLength entries the oldest goes. A blank statement,
// or one equal to the newest entry, is not added.
void remember_statement(value::Value& history, std::string_view statement);

// A statement run: without its passwords (script_text.h's
// without_passwords), remembered in statement_history() and added to the
// history file. Returns false when the file could not be written (the
// statement is then kept for this run only).
bool record_statement(std::string_view statement);

// A walk through a history, which must outlive it and not change while it
// walks (remember a statement, then start a new walk). It starts past the
// newest entry, where the text being edited stands.
class Recall {
 public:
  explicit Recall(const value::Value& history) : history_(history) {}

  // The entry before the walk's position (the newest first; when the text
  // being edited is the newest entry, the one before it), or nothing at the
  // oldest. Leaving the text being edited keeps it as `editing`.
  std::optional<std::string> older(std::string_view editing);
  // The entry after the walk's position, or past the newest the text kept
  // by older; nothing when the walk stands past the newest already.
  std::optional<std::string> newer();
  // The nearest entry before the walk's position that holds text (in any
  // case), or nothing; as older, the text being edited is kept when the
  // walk leaves it.
  std::optional<std::string> find(std::string_view text, std::string_view editing);
  // Back past the newest entry, with nothing kept.
  void restart();

 private:
  std::size_t size() const;

  const value::Value& history_;
  std::optional<std::size_t> at_;  // the entry shown; none past the newest
  std::string editing_;
};

}  // namespace kepla::sql
