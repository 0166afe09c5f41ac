/*
 * Runs a screen's reads one after another and leaves a single outcome in the error state. The
 * first failure is kept in a local while later reads reuse that state, and is recorded again at
 * the end.
 */
#include "lists/catalog_read.h"

#include "access/logon.h"
#include "lists/working_variable.h"
#include "value/text.h"

namespace kepla::lists {

namespace {

constexpr double kTableNotFound = -942;
constexpr double kColumnNotFound = -904;

}  // namespace

std::string catalog_failure_message(std::string_view entry, std::string_view object,
                                    const Failure& failure) {
  const std::string named = "Catalog " + std::string(entry) + ": ";
  const std::string table = value::trim(object);
  // The sign counts: a number of 942 would not match and would keep its own message.
  if (failure.number == kTableNotFound) return named + table + " does not exist";
  if (failure.number == kColumnNotFound) return named + "column not in " + table;
  return failure.message;
}

void run_catalog_reads(std::initializer_list<CatalogRead> reads) {
  Failure first;
  for (const CatalogRead& r : reads) {
    // Without this, an earlier read's failure could be taken for this read's.
    access::O_ERRCLEAR();
    r.read();
    const Failure failure = pending_failure();
    if (first.number == 0 && failure.number != 0) {
      first = {failure.number, catalog_failure_message(r.entry, variable_text(r.entry), failure)};
    }
  }
  if (first.number != 0) {
    record_again(first);
  } else {
    access::O_ERRCLEAR();
  }
}

}  // namespace kepla::lists
