// The users screen's parallel lists, as an open visit of the screen keeps
// them in its scope of the named variables: USER_COL (30-character user
// names, ascending), CONN_COL, RES_COL and DBA_COL (one-character rights
// flags, "Y" when granted) and TABL_CREA (the creators the audit table
// records). The add-user and drop-user forms change them in place with the
// operations below, so that the list shows a change without reading the
// server again.
//
// Names are compared with their trailing blanks ignored; a blank name is
// no user and matches nothing. Nothing here runs a statement or draws.
#pragma once

#include <cstddef>
#include <string_view>

#include "value/value.h"

namespace kepla::users {

// The five lists of the open visit, found by name; a list that no open
// screen holds (or that holds no array) is null, and every operation below
// treats it as an empty list.
struct UserLists {
  value::Array USER_COL;
  value::Array CONN_COL;
  value::Array RES_COL;
  value::Array DBA_COL;
  value::Array TABL_CREA;
};

// The lists of the innermost scope that declares them.
UserLists open_user_lists();

// The position (from 1) of the first entry of list whose text equals name,
// trailing blanks ignored on both sides; 0 when none does or name is blank.
std::size_t position_of(const value::Array& list, std::string_view name);

// True when the flag is exactly "Y".
bool is_granted(const value::Value& flag);

// True for a name that may not be dropped: it begins with "SYS" or with
// "PUBLIC" (compared exactly, case included).
bool is_protected_user(std::string_view name);

// Records that the rights of access code "C", "R" or "D" were granted to
// the user named (trimmed): "C" connect, "R" connect and resource, "D" all
// three. A listed user gets those flags set to "Y" and keeps the others, as
// the server keeps them. A new user is inserted into the four user lists at
// the first position whose name is empty or sorts after the new one (the
// end when none does); the later entries move down by one. Returns the
// user's position. Requires a code of "C", "R" or "D" (asserts).
std::size_t add_user(UserLists& lists, std::string_view name, char code);

// Records that the rights of drop code "C", "R" or "D" were taken from
// entry i: "C" all three, so entry i leaves the four user lists (the later
// entries move up, the last becomes empty) and the element of TABL_CREA
// equal to name leaves that list the same way; "R" resource and dba, "D"
// dba alone (their flags become one blank). An i outside the lists changes
// nothing. Requires a code of "C", "R" or "D" (asserts).
void drop_rights(UserLists& lists, std::size_t i, std::string_view name, char code);

}  // namespace kepla::users
