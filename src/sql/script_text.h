// The operator's text read as SQL does, without judging it: where string
// literals ('...'), quoted names ("..."), and comments (-- to the end of
// the line, /* ... */) begin and end, so that what they hold is text; the
// statements a script's ";" separate; and each statement's placeholders.
//
// The server reads every statement again itself; nothing here changes a
// character of a statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kepla::sql {

// The statements of text (statement_text's form), in order: text split at
// each ";" outside literals, names and comments, and at a "/" standing
// alone on the text's last line (as Oracle's tools end a statement); each
// statement with blanks and line breaks at both ends removed, without its
// terminator. A piece that holds nothing but blanks and comments is no
// statement. An unterminated literal, name or comment runs to the end.
std::vector<std::string> split_statements(std::string_view text);

// A placeholder of a statement: ":" then a name or a number, outside
// literals, names and comments (a "::" is no placeholder).
struct Placeholder {
  std::string name;    // what follows the colon, a name in capitals
  int number = 0;      // the number the server binds it by
};

// The distinct placeholders of statement in the order the server binds
// them (engine/driver.h): when every one is written as a number, by that
// number, ascending (":01" is ":1"); otherwise in the order each first
// appears, numbered 1, 2, ... A name is the same placeholder in any case.
std::vector<Placeholder> placeholders_of(std::string_view statement);

// statement with the password after every IDENTIFIED BY (a word, a quoted
// name or a literal) and the literal after every PASSWORD (PostgreSQL's
// ALTER ROLE u PASSWORD 'p'), outside literals and comments, taken out, so
// that it can be kept: "GRANT CONNECT TO U IDENTIFIED BY ". The rest stays
// byte for byte.
std::string without_passwords(std::string_view statement);

}  // namespace kepla::sql
