// Runs the SQL scripts of tests/engine/sql/*.test through the driver
// interface, each on a fresh database of each driver: an embedded file, and
// a database on the throw-away PostgreSQL cluster. A script is a list of
// blocks separated by blank lines:
//
//   connect LABEL USER PASSWORD   log on (or switch to the logon LABEL when
//                                 it is open); statements run on the
//                                 current logon
//   connect error CODE USER PASSWORD   the logon must fail with CODE
//   statement ok [bind V|V...]    the statement (following lines) succeeds
//   statement error CODE [bind ...]   it fails with ORA-CODE
//   query [bind ...]              the query's rows, after a line "----",
//                                 one a line, cells joined by "|"
//   describe                      the select list after "----": one line
//                                 per item, "NAME TYPE SIZE"
//   prepare NAME                  parses the statement on the current logon
//                                 (it must parse) and keeps it as NAME
//   execute NAME ok | error CODE | query
//                                 executes the kept statement NAME (no SQL
//                                 lines), its outcome as for statement and
//                                 query
//
// A block may start with a line "onlyif DRIVER" or "skipif DRIVER" (sqlite,
// postgres): the differences between the drivers, each with a comment
// saying why. A line "skipfile DRIVER" before the first block leaves the
// whole script out for that driver (a part of the dialect the driver does
// not render yet).
//
// Bind values: a number, 'text' or NULL. Cells: NULL, integers, numbers
// with 15 significant digits, texts as stored, dates as YYYY-MM-DD
// HH:MM:SS. Lines starting with "#" are comments.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/driver.h"
#include "engine/sqlite/scratch_database.h"
#include "support/scratch_server.h"

namespace kepla::engine {
namespace {

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) out.push_back(part);
  if (!text.empty() && text.back() == sep) out.emplace_back();
  return out;
}

std::string cell_text(const Cell& c) {
  if (std::holds_alternative<std::monostate>(c)) return "NULL";
  if (auto* i = std::get_if<std::int64_t>(&c)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&c)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (auto* s = std::get_if<std::string>(&c)) return *s;
  if (auto* exact = std::get_if<Decimal>(&c)) {
    // Up to 15 significant digits as the embedded engine's numbers print.
    const std::size_t digits = exact->text.find_first_not_of("-0.") == std::string::npos
                                   ? 0
                                   : std::count_if(exact->text.begin(), exact->text.end(), ::isdigit);
    if (digits <= 15) return cell_text(Cell{std::stod(exact->text)});
    return exact->text;
  }
  const DateTime& t = std::get<DateTime>(c);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

Cell parse_bind(const std::string& v) {
  if (v == "NULL") return {};
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return v.substr(1, v.size() - 2);
  if (v.find_first_of(".eE") != std::string::npos) return std::stod(v);
  return static_cast<std::int64_t>(std::stoll(v));
}

struct Block {
  int line = 0;
  std::string only, skip;  // the driver the block is for / is not for
  std::string header;
  std::string sql;
  std::vector<std::string> expected;
};

std::vector<Block> read_blocks(const std::filesystem::path& file, std::string& skipped_for) {
  std::ifstream in(file);
  std::vector<Block> blocks;
  std::string line;
  int number = 0;
  Block current;
  bool in_block = false, in_result = false;
  auto finish = [&] {
    if (in_block) blocks.push_back(current);
    current = Block{};
    in_block = in_result = false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      finish();
      continue;
    }
    if (!in_block && line[0] == '#') continue;
    if (!in_block && blocks.empty() && line.rfind("skipfile ", 0) == 0) {
      skipped_for = line.substr(9);
      continue;
    }
    if (!in_block && (line.rfind("onlyif ", 0) == 0 || line.rfind("skipif ", 0) == 0)) {
      (line[0] == 'o' ? current.only : current.skip) = line.substr(7);
      continue;
    }
    if (!in_block) {
      in_block = true;
      current.line = number;
      current.header = line;
      continue;
    }
    if (line == "----") {
      in_result = true;
      continue;
    }
    if (in_result) current.expected.push_back(line);
    else current.sql += (current.sql.empty() ? "" : "\n") + line;
  }
  finish();
  return blocks;
}

// Prepares the block's statement on connection into st, binds the values
// of its header (words) and executes it unless it is to be described.
Error prepare_and_execute(Connection& connection, const Block& b, const std::vector<std::string>& words,
                          std::unique_ptr<Statement>& st) {
  std::vector<Cell> binds;
  auto bind_at = std::find(words.begin(), words.end(), "bind");
  if (bind_at != words.end()) {
    std::string rest = b.header.substr(b.header.find(" bind ") + 6);
    for (const std::string& v : split(rest, '|')) binds.push_back(parse_bind(v));
  }
  Error e = connection.prepare(b.sql, st);
  if (!e) {
    for (std::size_t i = 0; i < binds.size() && !e; ++i) e = st->bind(static_cast<int>(i + 1), binds[i]);
  }
  if (!e && words[0] != "describe") e = st->execute();
  return e;
}

void run_script(const std::string& driver, const std::string& script) {
  std::filesystem::path file = std::filesystem::path(KEPLA_SQL_SCRIPT_DIR) / (script + ".test");
  std::map<std::string, std::unique_ptr<Connection>> logons;
  // Declared after the logons, so that they go before the logons do.
  std::map<std::string, std::unique_ptr<Statement>> kept;
  Connection* current = nullptr;
  std::string skipped_for;
  const std::vector<Block> blocks = read_blocks(file, skipped_for);
  if (skipped_for == driver) GTEST_SKIP() << script << ".test is marked skipfile " << driver;
  for (const Block& b : blocks) {
    if ((!b.only.empty() && b.only != driver) || b.skip == driver) continue;
    SCOPED_TRACE(file.filename().string() + ":" + std::to_string(b.line) + ": " + b.header + "\n" + b.sql);
    std::vector<std::string> words = split(b.header, ' ');
    std::erase(words, "");
    ASSERT_FALSE(words.empty());
    if (words[0] == "connect") {
      if (words.size() == 5 && words[1] == "error") {
        std::unique_ptr<Connection> c;
        Error e = connect(words[3], words[4], c);
        EXPECT_EQ(e.code, std::stoi(words[2])) << e.text;
        continue;
      }
      ASSERT_GE(words.size(), 2u);
      if (!logons.count(words[1])) {
        ASSERT_EQ(words.size(), 4u);
        std::unique_ptr<Connection> c;
        Error e = connect(words[2], words[3], c);
        ASSERT_FALSE(e) << e.text;
        logons[words[1]] = std::move(c);
      }
      current = logons[words[1]].get();
      continue;
    }
    ASSERT_NE(current, nullptr) << "no connect before the first statement";
    if (words[0] == "prepare") {
      ASSERT_EQ(words.size(), 2u);
      std::unique_ptr<Statement> st;
      Error e = current->prepare(b.sql, st);
      ASSERT_FALSE(e) << e.text;
      kept[words[1]] = std::move(st);
      continue;
    }
    std::unique_ptr<Statement> made;
    Statement* st = nullptr;
    Error e;
    if (words[0] == "execute") {
      ASSERT_GE(words.size(), 3u);
      ASSERT_TRUE(kept.count(words[1])) << "no statement prepared as " << words[1];
      st = kept[words[1]].get();
      // What follows the name is checked as a statement's or query's outcome.
      words.erase(words.begin(), words.begin() + 2);
      if (words[0] != "query") words.insert(words.begin(), "statement");
      e = st->execute();
    } else {
      e = prepare_and_execute(*current, b, words, made);
      st = made.get();
    }
    if (words[0] == "statement" && words.size() >= 2 && words[1] == "ok") {
      EXPECT_FALSE(e) << e.text;
    } else if (words[0] == "statement" && words.size() >= 3 && words[1] == "error") {
      std::string code = words[2];
      if (code.rfind("ORA-", 0) == 0) code = code.substr(4);
      EXPECT_EQ(e.code, std::stoi(code)) << e.text;
      if (e) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", e.code);
        EXPECT_EQ(e.text.rfind(prefix, 0), 0u) << e.text;
      }
    } else if (words[0] == "query") {
      ASSERT_FALSE(e) << e.text;
      std::vector<std::string> got;
      while (true) {
        Row row;
        bool end = false;
        Error f = st->fetch(row, end);
        ASSERT_FALSE(f) << f.text;
        if (end) break;
        std::string text;
        for (std::size_t i = 0; i < row.cells.size(); ++i) text += (i ? "|" : "") + cell_text(row.cells[i]);
        got.push_back(text);
      }
      std::string want_all, got_all;
      for (auto& w : b.expected) want_all += w + "\n";
      for (auto& g : got) got_all += g + "\n";
      EXPECT_EQ(got_all, want_all);
    } else if (words[0] == "describe") {
      ASSERT_FALSE(e) << e.text;
      std::string want_all, got_all;
      for (auto& w : b.expected) want_all += w + "\n";
      for (const ColumnInfo& c : st->columns())
        got_all += c.name + " " + std::to_string(c.type) + " " + std::to_string(c.size) + "\n";
      EXPECT_EQ(got_all, want_all);
    } else {
      FAIL() << "unknown block header";
    }
  }
}

class SqlScript : public ::testing::TestWithParam<std::string> {};

TEST_P(SqlScript, Runs) {
  test_support::ScratchDatabase scratch;
  run_script("sqlite", GetParam());
}

TEST_P(SqlScript, RunsOnPostgres) {
  kepla::test_support::ScratchServer server;
  KEPLA_NEED_SERVER(server);
  run_script("postgres", GetParam());
}

std::vector<std::string> scripts() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(KEPLA_SQL_SCRIPT_DIR))
    if (entry.path().extension() == ".test") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Scripts, SqlScript, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
}  // namespace kepla::engine
