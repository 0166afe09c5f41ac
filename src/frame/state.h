// The program-wide state and the settings: the variables every screen
// reaches by name for the whole run, with their initial values.
//
// declare_program_state creates the catalog arrays, the menu choices, the
// logon variables, the catalog-check variables and the catalog names (which
// have no value until the catalog is read). declare_settings creates the
// colour settings and the bell switch. Neither draws nor binds keys; the
// start-up routine calls them before anything is drawn.
#pragma once

#include <string_view>

#include "value/variables.h"

namespace kepla::frame {

// Number of rows of the catalog table and of each catalog array.
inline constexpr int kCatalogRows = 21;

// The names of the catalog names, in catalog-row order of their source:
// table names first, then column names.
inline constexpr std::string_view kCatalogNames[] = {
    "USER_TABLE", "AUDIT_TABL", "INDEX_TABL", "SPACE_TABL", "VIEW_TABLE",
    "USER_COL1",  "USER_COL2",  "USER_COL3",  "USER_COL4",  "AUDIT_COL1",
    "AUDIT_COL2", "AUDIT_COL3", "INDEX_COL1", "INDEX_COL2", "INDEX_COL3",
    "INDEX_COL4", "INDEX_COL5", "INDEX_COL6", "SPACE_COL1", "VIEW_COL1",
    "VIEW_COL2"};

void declare_program_state(value::Variables& variables = value::program_variables());
void declare_settings(value::Variables& variables = value::program_variables());

}  // namespace kepla::frame
