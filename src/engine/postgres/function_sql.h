// The per-family tables behind render_functions.h: one entry per Oracle
// function name, each rendering a call whose arguments are already
// converted. Internal to the PostgreSQL renderer.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/postgres/render_functions.h"

namespace kepla::engine::postgres {

struct FunctionSql {
  std::string_view name;  // the Oracle name, upper case
  std::string (*render)(FunctionCall& f);
};

// Character, number, group and the other functions (NVL, GREATEST, ...).
std::span<const FunctionSql> character_number_functions();

// Date functions and the conversions, as the embedded engine's date and
// conversion families hold them (TO_CHAR, TO_DATE, TO_NUMBER, ROWIDTOCHAR,
// CHARTOROWID, ADD_MONTHS, ...; ROUND and TRUNC of a DATE).
std::span<const FunctionSql> date_conversion_functions();

// Sets f.error to ORA-00439 naming what is refused, when it is not set yet,
// and gives the SQL NULL to render in the call's place.
std::string refuse(FunctionCall& f, const char* what);

}  // namespace kepla::engine::postgres
