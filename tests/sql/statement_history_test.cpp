// The history of the SQL window: what is kept, and the walk through it.
#include "sql/statement_history.h"

#include <gtest/gtest.h>

#include <string>

namespace kepla::sql {
namespace {

using value::Value;

// Lists the entries in stored order, oldest first. The value must hold an array, since the result
// of array() is dereferenced unchecked.
std::vector<std::string> texts(const Value& history) {
  std::vector<std::string> out;
  for (const Value& v : *history.array()) out.emplace_back(v.text_or_empty());
  return out;
}

// A blank text and an immediate repeat add nothing. With S1 to S25 after the first SELECT there
// are 26 entries, so the six oldest go and S6 leads.
TEST(StatementHistoryTest, KeepsTheLastTwentyAndSkipsBlanksAndRepeats) {
  Value history(value::make_array(0));
  remember_statement(history, "   ");
  remember_statement(history, "SELECT 1 FROM DUAL");
  remember_statement(history, "SELECT 1 FROM DUAL");
  EXPECT_EQ(texts(history), std::vector<std::string>{"SELECT 1 FROM DUAL"});
  for (int i = 1; i <= 25; ++i) remember_statement(history, "S" + std::to_string(i));
  ASSERT_EQ(history.array()->size(), kHistoryLength);
  EXPECT_EQ(texts(history).front(), "S6");
  EXPECT_EQ(texts(history).back(), "S25");
  // A repeat of an older entry is the newest again.
  remember_statement(history, "S10");
  // S10 is added as a new entry although an older S10 exists, and the full list loses S6 for it,
  // so S7 now leads.
  EXPECT_EQ(texts(history).back(), "S10");
  EXPECT_EQ(texts(history).front(), "S7");
}

TEST(StatementHistoryTest, RecallWalksBackToTheOldestAndForwardToTheTextBeingEdited) {
  Value history(value::make_array(0));
  Recall empty(history);
  EXPECT_EQ(empty.older("typed"), std::nullopt);
  EXPECT_EQ(empty.newer(), std::nullopt);

  for (const char* s : {"A", "B", "C"}) remember_statement(history, s);
  Recall recall(history);
  EXPECT_EQ(recall.newer(), std::nullopt);
  // Asking past the oldest entry gives nothing and does not move the walk: after A and the empty
  // answer, newer gives B. Going forward past C returns the draft handed to older.
  struct Step {
    bool older;
    std::optional<std::string> shown;
  } steps[] = {
      {true, "C"},  {true, "B"},      {true, "A"},           {true, std::nullopt}, {false, "B"},
      {false, "C"}, {false, "draft"}, {false, std::nullopt}, {true, "C"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.older ? recall.older("draft") : recall.newer(), s.shown);
  }
  // Ends the walk at C, so older starts again from the newest and keeps "other" in place of
  // "draft".
  recall.restart();
  EXPECT_EQ(recall.older("other"), "C");
  EXPECT_EQ(recall.newer(), "other");
}

}  // namespace
}  // namespace kepla::sql
