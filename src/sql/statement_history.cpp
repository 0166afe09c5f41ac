/*
 * Keeps the statements run in a program-wide array and walks through them by index. An empty at_
 * means the walk stands past the newest entry, at the text being edited. older lowers the index
 * towards 0; newer raises it, then clears it and hands back the saved text.
 */
#include "sql/statement_history.h"

#include "value/text.h"
#include "value/variables.h"

namespace kepla::sql {

namespace {

constexpr std::string_view kHistoryName = "SQL_HIST";

}  // namespace

value::Value& statement_history() {
  value::Variables& variables = value::program_variables();
  if (value::Value* history = variables.find(kHistoryName); history && history->is_array())
    return *history;
  return variables.declare_global(kHistoryName, value::Value(value::make_array(0)));
}

void remember_statement(value::Value& history, std::string_view statement) {
  if (value::is_blank(statement)) return;
  value::ArrayData& entries = *history.array();
  if (!entries.empty() && entries.back().text_or_empty() == statement) return;
  entries.emplace_back(std::string(statement));
  // Each call adds at most one entry, so removing one restores the limit: the 21st pushes out the
  // first.
  if (entries.size() > kHistoryLength) entries.erase(entries.begin());
}

std::size_t Recall::size() const { return history_.is_array() ? history_.array()->size() : 0; }

std::optional<std::string> Recall::older(std::string_view editing) {
  if (!at_) {
    if (size() == 0) return std::nullopt;
    editing_ = std::string(editing);
    // The size is not 0 here, so the subtraction cannot wrap.
    at_ = size() - 1;
  } else if (*at_ == 0) {
    return std::nullopt;
  } else {
    --*at_;
  }
  return std::string((*history_.array())[*at_].text_or_empty());
}

std::optional<std::string> Recall::newer() {
  if (!at_) return std::nullopt;
  // With 3 entries, index 2 is the newest: 2 + 1 >= 3 ends the walk.
  if (*at_ + 1 >= size()) {
    at_.reset();
    return editing_;
  }
  ++*at_;
  return std::string((*history_.array())[*at_].text_or_empty());
}

void Recall::restart() {
  at_.reset();
  editing_.clear();
}

}  // namespace kepla::sql
