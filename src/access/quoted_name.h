// Names in statements: how a name taken from a list (a user, table, view,
// synonym or column) goes into a statement as exactly that object's name.
//
// The access layer turns every double quote of a statement into a single
// quote (literals are written between double quotes), so a name cannot be
// written between double quotes by the application. It is written between
// two kNameQuote characters instead, which the access layer turns into
// double quotes after the literals' quotes are done: the server then reads
// a quoted identifier, the name exactly as listed, whatever it holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kepla::access {

// The character that stands for a double quote around a name.
inline constexpr char kNameQuote = '\x1f';

// The mark a list puts at the end of a name it shows cut (one longer than
// a list shows): such a name is no object's own and is never carried.
inline constexpr std::string_view kCutMark = "\u2026";

// The longest name a statement carries, in characters (Oracle's 30).
inline constexpr std::size_t kLongestName = 30;

// The application error code and message for a name that quoted_name
// refuses.
inline constexpr int kNameNotCarriedCode = -5;
inline constexpr std::string_view kNameNotCarried = "Name Cannot Be Used In A Statement";

// The name, trimmed of the blanks that pad a list's entry, between
// kNameQuote characters, each double quote in it written as two of them
// (the server's "" inside a quoted identifier); std::nullopt for a name no
// statement can carry: empty, longer than kLongestName characters, shown
// cut (ending in kCutMark), or holding a control character.
std::optional<std::string> quoted_name(std::string_view name);

// True for a name that may go into a statement unquoted: an Oracle
// identifier (a letter, then letters, digits, _, $ or #, at most
// kLongestName), trailing blanks aside. The catalog's names are such names.
bool plain_name(std::string_view name);

// owner.name with both parts quoted as above; std::nullopt when either is
// refused.
std::optional<std::string> quoted_name(std::string_view owner, std::string_view name);

// Turns a statement's quotes into the server's, in place: each double quote
// into a single quote, then each kNameQuote into a double quote.
void to_server_quotes(char* statement, std::size_t size);

}  // namespace kepla::access
