// The drop-user form of the users screen: for the highlighted user an
// access code ("C" takes all three rights, so the user can no longer log
// on; "R" resource and dba; "D" dba alone), then after confirmation one
// REVOKE statement through O_INSTRU.
//
// Users whose names begin with "SYS" or "PUBLIC" are refused before the
// form is drawn. The lists change only when the server accepts the
// statement; a refusal (ORA-01031 for an operator who is no DBA, or the
// server keeping SYSTEM's rights) is shown through KEP_ERROR and the list
// stays as the server has it. The REVOKE names the listed role exactly, as a quoted name
// (access/quoted_name.h); a name no statement can carry runs none.
#pragma once

#include <cstddef>

namespace kepla::users {

// The error code of "Cannot Delete This User".
inline constexpr int kProtectedUser = -4;

// Runs the drop-user form once for entry i of the open visit's USER_COL.
// A protected name shows "Cannot Delete This User" through KEP_ERROR and
// nothing is drawn. Otherwise covers the whole screen and restores it, with
// the colour, on return; a statement the server accepts changes the open
// visit's lists (users/user_list.h, drop_rights). Returns true.
bool USER_DEL(std::size_t i);

}  // namespace kepla::users
