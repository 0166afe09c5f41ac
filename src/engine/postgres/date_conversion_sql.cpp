// The date functions and the conversions for PostgreSQL.
#include <string>

#include "engine/postgres/function_sql.h"

namespace kepla::engine::postgres {

std::span<const FunctionSql> date_conversion_functions() { return {}; }

}  // namespace kepla::engine::postgres
