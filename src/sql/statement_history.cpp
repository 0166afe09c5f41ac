/*
 * Keeps the statements run in two places, a program-wide array and a file, and steps through the
 * array by index. The array is filled from the file on first use, through the same
 * remember_statement that later additions take, so blanks, repeats and overflow are treated alike.
 * Recall holds a reference and an index, so dropping the front entry during a walk would shift
 * what the index points at.
 */
#include "sql/statement_history.h"

#include "sql/history_file.h"
#include "sql/script_text.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::sql {

namespace {

constexpr std::string_view kHistoryName = "SQL_HIST";

}  // namespace

value::Value& statement_history() {
  value::Variables& variables = value::program_variables();
  // A variable of this name that is no array counts as absent, because remember_statement
  // dereferences the array unchecked.
  if (value::Value* history = variables.find(kHistoryName); history && history->is_array())
    return *history;
  value::Value& history =
      variables.declare_global(kHistoryName, value::Value(value::make_array(0)));
  for (const std::string& entry : read_history(history_path())) {
    remember_statement(history, entry);
  }
  return history;
}

void remember_statement(value::Value& history, std::string_view statement) {
  if (value::is_blank(statement)) return;
  value::ArrayData& entries = *history.array();
  // Only neighbours are compared: A, B, A keeps all three, A, A keeps one.
  if (!entries.empty() && entries.back().text_or_empty() == statement) return;
  entries.emplace_back(std::string(statement));
  if (entries.size() > kHistoryLength) entries.erase(entries.begin());
}

bool record_statement(std::string_view statement) {
  const std::string kept = without_passwords(statement);
  // Nothing left to record is no write failure, hence true.
  if (value::is_blank(kept)) return true;
  remember_statement(statement_history(), kept);
  return add_to_history(history_path(), kept, kHistoryLength);
}

std::size_t Recall::size() const { return history_.is_array() ? history_.array()->size() : 0; }

std::optional<std::string> Recall::older(std::string_view editing) {
  if (!at_) {
    if (size() == 0) return std::nullopt;
    editing_ = std::string(editing);
    at_ = size() - 1;
    // With entries A, B, C and C in the editor, the walk starts at 2, matches and steps to 1,
    // giving B. If C were the sole entry, the walk would stay past the newest.
    if ((*history_.array())[*at_].text_or_empty() == editing) {
      if (*at_ == 0) {
        at_.reset();
        return std::nullopt;
      }
      --*at_;
    }
  } else if (*at_ == 0) {
    return std::nullopt;
  } else {
    --*at_;
  }
  return std::string((*history_.array())[*at_].text_or_empty());
}

std::optional<std::string> Recall::newer() {
  if (!at_) return std::nullopt;
  if (*at_ + 1 >= size()) {
    at_.reset();
    return editing_;
  }
  ++*at_;
  return std::string((*history_.array())[*at_].text_or_empty());
}

std::optional<std::string> Recall::find(std::string_view text, std::string_view editing) {
  const std::string wanted = value::upper(text);
  std::size_t from = at_ ? *at_ : size();
  while (from > 0) {
    // Stepping down before reading skips the entry already shown, so repeating a search finds
    // older matches. Without a match, at_ stays as it was.
    --from;
    const std::string_view entry = (*history_.array())[from].text_or_empty();
    if (value::upper(entry).find(wanted) == std::string::npos) continue;
    // Once the walk has begun, editing is a recalled entry and must not replace the text kept.
    if (!at_) editing_ = std::string(editing);
    at_ = from;
    return std::string(entry);
  }
  return std::nullopt;
}

void Recall::restart() {
  at_.reset();
  editing_.clear();
}

}  // namespace kepla::sql
