#include "tables/tables_screen.h"

namespace kepla::tables {

bool O_DBU21() { return true; }

}  // namespace kepla::tables
