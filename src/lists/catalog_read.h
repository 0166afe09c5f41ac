// The reads of a screen's lists through the catalog names (USER_TABLE,
// AUDIT_TABL, INDEX_TABL, SPACE_TABL, VIEW_TABLE), and how their failure is
// told: a catalog entry that names a table or a column the server does not
// have is named in the message, so that an operator who edited the catalog
// sees which entry to correct instead of an empty list.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "lists/list_query.h"

namespace kepla::lists {

// One read of a screen's lists from the dictionary table that the catalog
// name entry names.
struct CatalogRead {
  std::string_view entry;
  std::function<void()> read;
};

// The message for failure of a statement on object, the dictionary table
// that the catalog name entry names: for a table or view the server does
// not have (ORA-00942) "Catalog USER_TABLE: NOSUCHTAB does not exist", for
// a column it does not have (ORA-00904) "Catalog USER_TABLE: column not in
// SYSTEM.SYSUSERLIST"; any other failure keeps its own message.
std::string catalog_failure_message(std::string_view entry, std::string_view object,
                                    const Failure& failure);

// Runs the reads in order, each whatever the others did. Afterwards the
// error state is the first failure among them, with catalog_failure_message
// as its message (its number as the server gave it), or success.
void run_catalog_reads(std::initializer_list<CatalogRead> reads);

}  // namespace kepla::lists
