// The catalog table Kepla_Catalog: 21 rows naming the dictionary tables and
// columns the screens read. This module counts its rows (the check),
// creates it with the defaults, reads it into the catalog arrays A_OWNER,
// A_TABLE, A_COL and the catalog names (USER_TABLE, AUDIT_COL1, ...), and
// rewrites it from the arrays (the rebuild).
//
// The table is always the logon's own: every statement names it qualified
// by the user id (M_USERID, a quoted name), so that a table of that name in
// another schema (one the server would find first) is never read. A user
// id no statement can carry, or a user with no schema to hold the table,
// works from the defaults (use_default_catalog). A row may name only the
// dictionary objects the screens read (CAT_READ).
//
// All of them work on the program-wide variables (frame/state.h), which
// must be declared, through the access layer's current logon, and report
// progress with KEP_STATUS and failures with KEP_ERROR. None reads keys
// except through KEP_ERROR's wait for Esc.
#pragma once

namespace kepla::catalog {

// Shows "......Checking Kepla Catalog", counts the rows of Kepla_Catalog
// into OISCAT (which must hold 22 blanks beforehand) and, converted, into
// ISCAT, then clears the status line. A missing table leaves ISCAT at 0
// and its error in the error state; the callers clear it (O_ERRCLEAR) and
// create the catalog.
void check_catalog();

// Fills the arrays with the defaults (every owner M_USERID, element 19 of
// A_COL left as it is), drops and creates Kepla_Catalog, writes the 21 rows
// in one array insert and commits. When the table cannot be created (a
// user without the right to create tables) it stops there, clears the
// error without an error box and returns false; failures of the insert are
// shown by KEP_ERROR, and the procedure goes on. Returns true once the
// table is created.
bool CAT_CREATE();

// Reads up to 21 rows into the arrays (elements beyond the last row become
// blanks) and sets the catalog names from them: the column names as read,
// the table names as trimmed owner "." trimmed table name of the header
// rows 1, 6, 10, 17 and 19. A failed read is shown by KEP_ERROR; the names
// are then set from the arrays as they stand. Returns true.
bool CAT_READ();

// The message CAT_READ shows, followed by the row, when a row of the table
// names what a catalog may not (a table that is no dictionary object KEPLA
// reads, or a name that is no plain name): the defaults are used instead.
inline constexpr const char* kRefusedCatalogMessage = "Catalog refused, defaults used: ";

// The message use_default_catalog shows on the status line.
inline constexpr const char* kDefaultCatalogMessage = "No catalog table: working from the default catalog";

// For a user who can neither read nor create Kepla_Catalog: fills the
// arrays with the defaults (as CAT_CREATE does), sets the catalog names
// from them (as CAT_READ does) and says so on the status line, where the
// message stays until the next one. Reads and writes nothing on the server.
void use_default_catalog();

// The start-up's catalog steps: the check, the creation when it finds no
// rows, then the read, or the defaults (use_default_catalog) when the
// table cannot be created.
void open_catalog();

// Rewrites Kepla_Catalog from the arrays as the user left them and reads
// it back (CAT_READ). The delete and the insert are one transaction: when
// the delete or any insert step fails, its error is shown, the work is
// rolled back and the table keeps its previous rows, so the user's catalog
// is never lost; otherwise the new rows are committed.
void rebuild_catalog();

}  // namespace kepla::catalog
