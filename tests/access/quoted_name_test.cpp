// Names in statements: a name from a list becomes one quoted identifier,
// whatever it holds, and the access layer's quote conversion turns it into
// the server's double quotes after the literals' quotes are done.
#include "access/quoted_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kepla::access {
namespace {

// The text the server reads for a statement the application wrote.
std::string as_server_reads(std::string statement) {
  to_server_quotes(statement.data(), statement.size());
  return statement;
}

TEST(QuotedName, EveryNameBecomesOneQuotedIdentifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"EMP", "\"EMP\""},
      {"EMP                 ", "\"EMP\""},  // a list entry's padding
      {"  lead", "\"  lead\""},             // blanks before are the name's
      {"zz2 cascade", "\"zz2 cascade\""},
      {"aa, victim", "\"aa, victim\""},
      {"o'q\"x", "\"o'q\"\"x\""},
      {"MixedCase", "\"MixedCase\""},
      {"ünï表", "\"ünï表\""},
      {"abcdefghijklmnopqrstuvwxyzäöü1", "\"abcdefghijklmnopqrstuvwxyzäöü1\""},  // 30 characters
  };
  for (const auto& [name, read] : cases) {
    const std::optional<std::string> quoted = quoted_name(name);
    ASSERT_TRUE(quoted) << name;
    EXPECT_EQ(as_server_reads("DROP TABLE " + *quoted), std::string("DROP TABLE ") + read) << name;
  }
  EXPECT_EQ(as_server_reads("SELECT * FROM " + *quoted_name("SCOTT", "my table") + " WHERE A = \"it''s\""),
            "SELECT * FROM \"SCOTT\".\"my table\" WHERE A = 'it''s'");
}

TEST(QuotedName, ANameNoStatementCanCarryIsRefused) {
  for (const char* name : {"", "    ", "abcdefghijklmnopqrstuvwxyzäöü12", "tab\there", "new\nline", "bell\x07",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZABC\u2026"})
    EXPECT_FALSE(quoted_name(name)) << name;
  EXPECT_FALSE(quoted_name("SCOTT", ""));
  EXPECT_FALSE(quoted_name("", "EMP"));
}

TEST(QuotedName, PlainNamesAreOraclesIdentifiers) {
  for (const char* name : {"EMP", "Username    ", "A$#_9", "X"}) EXPECT_TRUE(plain_name(name)) << name;
  for (const char* name : {"", "1ST", "_A", "MY TABLE", "LOWER(X)", "A.B", "ünï", "A-B",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"})
    EXPECT_FALSE(plain_name(name)) << name;
}

}  // namespace
}  // namespace kepla::access
