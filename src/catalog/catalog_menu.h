// The Catalog menu: a pull-down of the five groups of the catalog table and
// one definition screen per group, in which the user edits the owner and
// name of the group's dictionary table and the names of its columns. The
// edits change the catalog arrays only; leaving the pull-down rewrites the
// table from them and reads it back (catalog/catalog_table.h).
#pragma once

namespace kepla::catalog {

// Checks the catalog (creating it with the defaults when it has no rows,
// reading it otherwise), runs the pull-down at rows 1-7, columns 32-47 from
// the item MEN_VAR1 names until Esc, storing each choice in MEN_VAR1, then
// rebuilds the catalog and puts back the screen it found. Requires the
// program-wide state and settings. Returns true.
bool O_DBU31();

// The five definition screens. Each draws over the screen saved on entry
// to the Catalog menu (which O_DBU31 must have saved), runs one form over
// the group's elements of A_OWNER, A_TABLE and A_COL (letters upper-cased,
// a changed field stores its whole 20 or 30 positions) and returns true.
bool USERL_ADD();
bool AUDIT_ADD();
bool INDEX_ADD();
bool SPACE_ADD();
bool VIEW_ADD();

}  // namespace kepla::catalog
