// The list of one type of object from the audit table that the catalog
// names: the parallel lists of creators and names that the tables and views
// screens show, read count first as every list is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "value/value.h"

namespace kepla::lists {

// Width of the names and creators in the lists.
inline constexpr std::size_t kListNameWidth = 30;

// The variables of a screen that lists one type of object: the names
// (TNAME) and their creators (TABL_CREA), how many are listed (CREA_ELEM),
// and the count as fetched (CREA_CNT) and as a number (CREA_CNT1).
struct AuditList {
  value::Value& TNAME;
  value::Value& TABL_CREA;
  value::Value& CREA_ELEM;
  value::Value& CREA_CNT;
  value::Value& CREA_CNT1;
};

// Declares the five variables in the innermost scope: TNAME and TABL_CREA
// empty arrays, CREA_ELEM and CREA_CNT1 0, CREA_CNT a blank count text.
// The references stay valid until that scope ends.
AuditList declare_audit_list();

// Counts the audit table's rows of the given type ("TABLE", "VIEW") into
// CREA_CNT (internal form) and CREA_CNT1 (number), makes TABL_CREA and TNAME
// lists of that many blank names, fills them, ordered by name, with one
// fetch (a count of 1 fetches into single texts), and sets CREA_ELEM to the
// count. Outcomes stay in the error state.
void load_audit_list(std::string_view type, AuditList& list);

// A newly created object joins the open screen's lists: name goes into
// TNAME, and the user (M_USERID) into TABL_CREA, at the first entry that is
// empty or whose name sorts after it (or at the end), and CREA_ELEM counts
// one more. Padded names compare as their trimmed forms do, since a blank
// sorts before every character a name may hold. Returns that position
// (from 1); 1 when the screen holds no lists.
std::size_t insert_listed_object(const std::string& name);

// Entry pos (from 1) of the open screen's lists as a drop sees it: its
// name (TNAME) and creator (TABL_CREA) as listed, whether it is the user's
// own (a name, and the creator the whole of M_USERID, trailing blanks
// aside: a creator whose name merely begins with the user id is another
// user's), and its exact quoted "OWNER"."NAME" (std::nullopt when no
// statement can carry it).
struct ListedObject {
  std::string name;
  std::string creator;
  bool own = false;
  std::optional<std::string> quoted;
};
ListedObject listed_object(std::size_t pos);

// A dropped object leaves the open screen's lists: entry pos (from 1) of
// TNAME and TABL_CREA is deleted (later entries move up, the last becomes
// empty) and CREA_ELEM counts one fewer.
void remove_listed_object(std::size_t pos);

}  // namespace kepla::lists
