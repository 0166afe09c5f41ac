/*
 * Keeps the users screen's parallel lists in step with the grants and revokes the server has
 * accepted. open_user_lists finds the arrays by name and hands out handles to them, so add_user
 * and drop_rights alter the very lists the screen shows. One position stands for the same user in
 * the four user lists, which is why an insertion or deletion is repeated in all four.
 */
#include "users/user_list.h"

#include <cassert>
#include <string>

#include "lists/working_variable.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::users {

using value::Value;

namespace {

value::Array list_named(std::string_view name) {
  const Value* list = value::program_variables().find(name);
  return list && list->is_array() ? list->array() : value::Array();
}

// An entry that holds no text counts as empty too, so callers can test this before they ask for
// the text.
bool is_empty_name(const Value& entry) { return !entry.is_text() || value::is_blank(entry.text()); }

void set_flag(const value::Array& list, std::size_t i, std::string_view flag) {
  if (list && i >= 1 && i <= list->size()) (*list)[i - 1] = Value(flag);
}

// A right that is not granted still gets an entry; without it the later flags would belong to the
// wrong users.
void insert_flag(const value::Array& list, std::size_t at, bool granted) {
  if (list) value::array_insert(*list, at, Value(granted ? "Y" : ""));
}

void delete_entry(const value::Array& list, std::size_t i) {
  if (list) value::array_delete(*list, i);
}

}  // namespace

UserLists open_user_lists() {
  return {list_named("USER_COL"), list_named("CONN_COL"), list_named("RES_COL"),
          list_named("DBA_COL"), list_named("TABL_CREA")};
}

std::size_t position_of(const value::Array& list, std::string_view name) {
  const std::string wanted = value::trim_right(name);
  // A blank name is turned away first, or it would match the emptied entries of a list.
  if (!list || wanted.empty()) return 0;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Value& entry = (*list)[i];
    if (entry.is_text() && value::trim_right(entry.text()) == wanted) return i + 1;
  }
  return 0;
}

// A right not held may be stored as "" (add_user) or as one blank (drop_rights), so test flags
// here rather than against a blank.
bool is_granted(const Value& flag) { return flag.is_text() && flag.text() == "Y"; }

bool is_protected_user(std::string_view name) {
  return name.starts_with("SYS") || name.starts_with("PUBLIC");
}

std::size_t add_user(UserLists& lists, std::string_view name, char code) {
  assert((code == 'C' || code == 'R' || code == 'D') && "an access code is C, R or D");
  const std::string user = value::trim(name);
  const bool resource = code != 'C';
  const bool dba = code == 'D';
  if (const std::size_t listed = position_of(lists.USER_COL, user); listed != 0) {
    set_flag(lists.CONN_COL, listed, "Y");
    if (resource) set_flag(lists.RES_COL, listed, "Y");
    if (dba) set_flag(lists.DBA_COL, listed, "Y");
    return listed;
  }
  if (!lists.USER_COL) return 0;
  const value::ArrayData& names = *lists.USER_COL;
  std::size_t at = 1;
  // The empty test is needed because a blank sorts before any name and the scan would run past it.
  // With ADAMS, CLARK and a blank entry, BAKER stops at 2 and DAVIS at 3.
  while (at <= names.size() && !is_empty_name(names[at - 1]) &&
         value::trim_right(names[at - 1].text()) <= user) {
    ++at;
  }
  value::array_insert(*lists.USER_COL, at, Value(user));
  insert_flag(lists.CONN_COL, at, true);
  insert_flag(lists.RES_COL, at, resource);
  insert_flag(lists.DBA_COL, at, dba);
  return at;
}

void drop_rights(UserLists& lists, std::size_t i, std::string_view name, char code) {
  assert((code == 'C' || code == 'R' || code == 'D') && "an access code is C, R or D");
  if (!lists.USER_COL || i < 1 || i > lists.USER_COL->size()) return;
  if (code == 'C') {
    for (const value::Array& list :
         {lists.USER_COL, lists.CONN_COL, lists.RES_COL, lists.DBA_COL}) {
      delete_entry(list, i);
    }
    // name is read after entry i has gone, so it must not be a view into USER_COL.
    if (const std::size_t creator = position_of(lists.TABL_CREA, name); creator != 0) {
      delete_entry(lists.TABL_CREA, creator);
    }
    return;
  }
  // "R" goes on to the next line and clears dba as well; "D" reaches only that line.
  if (code == 'R') set_flag(lists.RES_COL, i, " ");
  set_flag(lists.DBA_COL, i, " ");
}

}  // namespace kepla::users
