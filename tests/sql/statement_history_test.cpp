// The history of the SQL window: what is kept, the walk through it, and
// the file that keeps it across runs and between two programs at once.
#include "sql/statement_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sql/history_file.h"
#include "value/variables.h"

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

TEST(StatementHistoryTest, KeepsTheLastEntriesAndSkipsBlanksAndRepeats) {
  Value history(value::make_array(0));
  remember_statement(history, "   ");
  remember_statement(history, "SELECT 1 FROM DUAL");
  remember_statement(history, "SELECT 1 FROM DUAL");
  EXPECT_EQ(texts(history), std::vector<std::string>{"SELECT 1 FROM DUAL"});
  const int added = static_cast<int>(kHistoryLength) + 5;
  for (int i = 1; i <= added; ++i) remember_statement(history, "S" + std::to_string(i));
  ASSERT_EQ(history.array()->size(), kHistoryLength);
  EXPECT_EQ(texts(history).front(), "S6");
  EXPECT_EQ(texts(history).back(), "S" + std::to_string(added));
  // A repeat of an older entry is the newest again.
  remember_statement(history, "S10");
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
  recall.restart();
  EXPECT_EQ(recall.older("other"), "C");
  EXPECT_EQ(recall.newer(), "other");

  // On the statement just run, the walk starts at the one before it.
  recall.restart();
  EXPECT_EQ(recall.older("C"), "B");
  EXPECT_EQ(recall.newer(), "C");
  EXPECT_EQ(recall.newer(), "C");
  EXPECT_EQ(recall.newer(), std::nullopt);
  Value one(value::make_array(0));
  remember_statement(one, "A");
  Recall only(one);
  EXPECT_EQ(only.older("A"), std::nullopt);
}

TEST(StatementHistoryTest, FindWalksBackToEntriesHoldingTheTextInAnyCase) {
  Value history(value::make_array(0));
  for (const char* s : {"SELECT * FROM EMP", "DELETE FROM DEPT", "select ename from emp"}) {
    remember_statement(history, s);
  }
  Recall recall(history);
  EXPECT_EQ(recall.find("Emp", "typed"), "select ename from emp");
  EXPECT_EQ(recall.find("EMP", "ignored"), "SELECT * FROM EMP");
  EXPECT_EQ(recall.find("EMP", "ignored"), std::nullopt);
  EXPECT_EQ(recall.newer(), "DELETE FROM DEPT");
  EXPECT_EQ(recall.newer(), "select ename from emp");
  EXPECT_EQ(recall.newer(), "typed");
  EXPECT_EQ(recall.find("NOWHERE", "typed"), std::nullopt);
}

class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("kepla_history_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    ::setenv("XDG_STATE_HOME", directory_.c_str(), 1);
    ::setenv("KEPLA_DATABASE", "postgresql://scott:tiger@localhost/db", 1);
    value::program_variables().clear();
  }
  void TearDown() override {
    value::program_variables().clear();
    std::filesystem::remove_all(directory_);
  }
  std::filesystem::path directory_;
};

TEST_F(HistoryFileTest, APathPerDatabaseThatNamesNoPartOfIt) {
  const std::filesystem::path path = history_path();
  EXPECT_EQ(path.parent_path(), directory_ / "kepla");
  EXPECT_EQ(path.filename().string().find("tiger"), std::string::npos);
  ::setenv("KEPLA_DATABASE", "/tmp/other.db", 1);
  EXPECT_NE(history_path(), path);
}

TEST_F(HistoryFileTest, StatementsLastAcrossRunsWithoutPasswordsInAPrivateFile) {
  const std::string script = "SELECT 'a\\b'\nFROM DUAL;\r\nSELECT 2 FROM DUAL";
  ASSERT_TRUE(record_statement("SELECT 1 FROM DUAL"));
  ASSERT_TRUE(record_statement(script));
  ASSERT_TRUE(record_statement("GRANT CONNECT TO U IDENTIFIED BY secret"));
  struct stat info {};
  ASSERT_EQ(::stat(history_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(history_path().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A new run of the program reads them back, oldest first.
  value::program_variables().clear();
  EXPECT_EQ(texts(statement_history()),
            (std::vector<std::string>{"SELECT 1 FROM DUAL", script,
                                      "GRANT CONNECT TO U IDENTIFIED BY "}));
  EXPECT_EQ(std::system(("grep -rq secret " + directory_.string()).c_str()) == 0, false);
}

TEST_F(HistoryFileTest, TwoProgramsAddingAtOnceLoseNothingAndTheLimitHolds) {
  const std::filesystem::path path = history_path();
  constexpr int kEach = 60;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_NE(children[c], -1);
    if (children[c] == 0) {
      bool ok = true;
      for (int i = 0; i < kEach; ++i) {
        ok = add_to_history(path, "P" + std::to_string(c) + "-" + std::to_string(i), 1000) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> entries = read_history(path);
  EXPECT_EQ(entries.size(), 2u * kEach);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kEach; ++i) {
      const std::string entry = "P" + std::to_string(c) + "-" + std::to_string(i);
      EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end()) << entry;
    }
  }
  ASSERT_TRUE(add_to_history(path, "LAST", 10));
  const std::vector<std::string> kept = read_history(path);
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_EQ(kept.back(), "LAST");
}

}  // namespace
}  // namespace kepla::sql
