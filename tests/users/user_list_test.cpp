// The in-place changes of the users screen's lists: insertion in sorted
// place, rights granted to a listed user, rights taken away, deletion, and
// the protected names.
#include "users/user_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kepla::users {
namespace {

using value::make_array;
using value::Value;

// Checks the list changes on plain arrays, with no screen and no server. The name list and the
// three flag lists run in parallel, so an insertion or deletion must hit the same position in
// each, while TABL_CREA has a length of its own and is searched by name. Positions count from 1,
// and 0 means not found. Deletion moves later entries up and leaves an empty one at the end, so
// the size stays the same.
UserLists lists_of(std::initializer_list<Value> names) {
  const std::size_t n = names.size();
  return {make_array(names), make_array(n, Value("Y")), make_array(n, Value("Y")),
          make_array(n, Value(" ")), make_array({Value("BETA   "), Value("   ")})};
}

std::vector<std::string> texts(const value::Array& list) {
  std::vector<std::string> result;
  // Empty entries get a visible mark, so that a comparison shows where they stand.
  for (const Value& v : *list) result.push_back(v.is_text() ? v.text() : "<nil>");
  return result;
}

struct InsertCase {
  const char* name;
  // Expected position counted from 1, hence the at - 1 wherever the test indexes an array.
  std::size_t position;
};

class AddUserTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(AddUserTest, NewUserJoinsInSortedPlaceBeforeEmptyEntries) {
  UserLists lists = lists_of({Value("ALPHA    "), Value("DELTA"), Value("GAMMA"), Value()});
  lists.USER_COL->back() = Value();
  // The name goes in with two trailing blanks and must be stored without them.
  const std::size_t at = add_user(lists, std::string(GetParam().name) + "  ", 'R');
  EXPECT_EQ(at, GetParam().position);
  EXPECT_EQ(lists.USER_COL->size(), 5u);
  EXPECT_EQ((*lists.USER_COL)[at - 1].text(), GetParam().name);
  EXPECT_EQ((*lists.CONN_COL)[at - 1].text(), "Y");
  EXPECT_EQ((*lists.RES_COL)[at - 1].text(), "Y");
  EXPECT_FALSE(is_granted((*lists.DBA_COL)[at - 1]));
  EXPECT_EQ(lists.CONN_COL->size(), 5u);
  EXPECT_EQ(lists.DBA_COL->size(), 5u);
}

// One name for each gap: EPSILON falls between DELTA and GAMMA, so it gets 3; ZETA sorts last but
// goes to 4, ahead of the empty entry, which moves to 5.
INSTANTIATE_TEST_SUITE_P(Positions, AddUserTest,
                         ::testing::Values(InsertCase{"AARON", 1}, InsertCase{"BETA", 2},
                                           InsertCase{"EPSILON", 3}, InsertCase{"ZETA", 4}));

TEST(UserListTest, CodesSetTheirFlags) {
  // The codes build on each other: R brings Connect with it, and D brings both others.
  for (const auto& [code, res, dba] :
       {std::tuple{'C', false, false}, std::tuple{'R', true, false}, std::tuple{'D', true, true}}) {
    UserLists lists = lists_of({});
    add_user(lists, "NEW", code);
    EXPECT_TRUE(is_granted((*lists.CONN_COL)[0])) << code;
    EXPECT_EQ(is_granted((*lists.RES_COL)[0]), res) << code;
    EXPECT_EQ(is_granted((*lists.DBA_COL)[0]), dba) << code;
  }
}

TEST(UserListTest, GrantToAListedUserChangesItsFlagsInsteadOfAddingALine) {
  UserLists lists = lists_of({Value("ALPHA   "), Value("BETA   ")});
  // Trailing blanks do not count in the match, so BETA finds the padded entry, whose text stays as
  // it was.
  EXPECT_EQ(add_user(lists, "BETA", 'D'), 2u);
  EXPECT_EQ(texts(lists.USER_COL), (std::vector<std::string>{"ALPHA   ", "BETA   "}));
  EXPECT_EQ(texts(lists.DBA_COL), (std::vector<std::string>{" ", "Y"}));
  // Connect alone keeps the rights the user had.
  EXPECT_EQ(add_user(lists, "BETA", 'C'), 2u);
  EXPECT_EQ(texts(lists.DBA_COL), (std::vector<std::string>{" ", "Y"}));
}

TEST(UserListTest, DropCodesTakeRightsAway) {
  UserLists lists = lists_of({Value("ALPHA"), Value("BETA   "), Value("GAMMA")});
  (*lists.DBA_COL)[1] = Value("Y");
  // D and R each clear one flag of the second user only; the neighbours' flags show that no other
  // position is touched.
  drop_rights(lists, 2, "BETA", 'D');
  EXPECT_EQ(texts(lists.DBA_COL), (std::vector<std::string>{" ", " ", " "}));
  EXPECT_EQ(texts(lists.RES_COL), (std::vector<std::string>{"Y", "Y", "Y"}));
  drop_rights(lists, 2, "BETA", 'R');
  EXPECT_EQ(texts(lists.RES_COL), (std::vector<std::string>{"Y", " ", "Y"}));
  EXPECT_EQ(texts(lists.CONN_COL), (std::vector<std::string>{"Y", "Y", "Y"}));
  drop_rights(lists, 2, "BETA", 'C');
  // C removes the whole line: GAMMA moves from 3 to 2 and its flags move with it.
  EXPECT_EQ(texts(lists.USER_COL), (std::vector<std::string>{"ALPHA", "GAMMA", "<nil>"}));
  EXPECT_EQ(texts(lists.CONN_COL), (std::vector<std::string>{"Y", "Y", "<nil>"}));
  // The dropped user also leaves the list of table creators, where the blank entry moves up.
  EXPECT_EQ(texts(lists.TABL_CREA), (std::vector<std::string>{"   ", "<nil>"}));
  // A position past the end with an unlisted name must change nothing.
  drop_rights(lists, 9, "NONE", 'C');
  EXPECT_EQ(lists.USER_COL->size(), 3u);
}

TEST(UserListTest, BlankNamesMatchNothing) {
  const value::Array list = make_array({Value("   "), Value("SCOTT  ")});
  EXPECT_EQ(position_of(list, ""), 0u);
  // With trailing blanks ignored, this would equal the blank first entry, so blank names are ruled
  // out separately.
  EXPECT_EQ(position_of(list, "    "), 0u);
  EXPECT_EQ(position_of(list, "SCOTT"), 2u);
  EXPECT_EQ(position_of(list, "SCOTTY"), 0u);
  // An array that holds no list at all counts as not found.
  EXPECT_EQ(position_of(value::Array(), "SCOTT"), 0u);
}

TEST(UserListTest, ProtectedNames) {
  for (const char* name : {"SYS", "SYSTEM", "SYSADM   ", "PUBLIC", "PUBLICITY"}) {
    EXPECT_TRUE(is_protected_user(name)) << name;
  }
  // Near misses: too short, in lower case, or with SYS not at the start.
  for (const char* name : {"SCOTT", "SY", "PUBLI", "sys", "ASYS", ""}) {
    EXPECT_FALSE(is_protected_user(name)) << name;
  }
}

}  // namespace
}  // namespace kepla::users
