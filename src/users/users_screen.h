// The Users screen: the database users that the user table records, the
// connect, resource and dba rights of the highlighted user, and whether the
// audit table records objects created by that user; from the list the
// add-user form (Ins), the drop-user form (Del) and the owner's tables
// panel (Right), a pick list of the user's objects inside the Tables box
// from which the structure viewer (Enter) or the row browser (F4) opens.
//
// It reads the dictionary only through the catalog names (USER_TABLE,
// AUDIT_TABL and their columns), which must be set by the catalog before
// O_DBU11 is called; each list is read with one count and one fetch, and
// only while the screen opens (and the panel, when it opens). Additions and
// removals made by the forms change the lists in place. It does not log on
// and does not read the catalog itself.
//
// The state of one visit lives in the screen's scope of the named
// variables, where the forms and viewers it opens find it: USER_COL,
// CONN_COL, RES_COL, DBA_COL and TABL_CREA (users/user_list.h), CNT,
// USER_NAME, TABL_REC, TNAME, M_TABLE, the counts USER_CNT, CREA_CNT,
// TABL_CNT (as fetched) and USER_CNT1, CREA_CNT1, TABL_CNT1, and the
// structure viewer's arrays A_FLNAME, A_FLTYPE, A_FLSIZE and A_DBSIZE.
#pragma once

#include <cstddef>

namespace kepla::users {

// Runs one visit of the Users screen until Esc on the user list (or at once
// after drawing its boxes when no user is listed). Requires a logon and the
// catalog names. Saves the whole screen and the colour on entry and
// restores both before it returns. Returns true.
bool O_DBU11();

// Shows the rights of list entry i in the Rights box ("√" under Conn, Res
// and Dba for a flag of exactly "Y"), blanks the Tables box and writes
// "Tables Exist" with the legend line "→ See Tables", or "No Tables" and a
// blank legend line, as TABL_CREA lists the user or not (a blank name is
// never listed). Sets USER_NAME. Requires an open visit (asserts).
bool USER_DISP(std::size_t i);

// The handler of the user pick list (screen::ChoiceHandler): item is the
// highlighted entry. Idle moments show the entry's details; Esc closes the
// list; Right opens the owner's tables panel for a user with objects; Ins
// and Del run the add-user and drop-user forms and close the list with the
// highlighted item, so that the list is drawn again from the changed
// arrays; Home, End, Enter and Left do nothing; any other key goes to the
// next user whose name begins with it. Requires an open visit (asserts).
int US_CHOIC(int mode, int item, int row);

// Runs the owner's tables panel for list entry i: reads the objects the
// audit table records for that creator (one count, one fetch), lists them
// in the Tables box until Esc or Left, with "<cr> - See Struc" and
// "F4   - Browse   " in the legend meanwhile. Sets TABL_REC and USER_NAME
// and replaces TNAME. Requires an open visit (asserts). Returns true.
bool TABL_OPT(std::size_t i);

// The handler of the panel's pick list: Esc and Left close it, Enter shows
// the highlighted table's structure (TABL_SHOW), F4 browses its rows
// (TV_BROWSE over "owner.table"); every other key and mode goes on.
// Requires an open visit (asserts).
int TB_CHOIC(int mode, int item, int row);

}  // namespace kepla::users
