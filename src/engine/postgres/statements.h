// The statements of a PostgreSQL logon, as driver.h's Statement:
//
//   queries      a server-side cursor (DECLARE ... CURSOR) read in batches
//                (FETCH), the first batch in the round trip that opens it,
//                so client memory holds one batch, never a whole result;
//   changes      INSERT, UPDATE, DELETE, in the open transaction;
//   DDL          committing what is open first, as in Oracle;
//   rights       GRANT and REVOKE of CONNECT, RESOURCE, DBA (rights.h);
//   COMMIT and ROLLBACK.
//
// A view has no ctid. Its rows' ROWIDs are positions in a snapshot of the
// view that `SELECT ROWID FROM v` keeps on the server (a scrollable cursor
// WITH HOLD, materialised there, one per view and logon); `SELECT * FROM v
// WHERE ROWID = :1` fetches the row at that position back from it (FETCH
// ABSOLUTE, a step through the stored rows from the last one read), so no
// view is read again to find a row. Such a ROWID names its snapshot in
// its file part; one of an older snapshot finds no row.
// The browser's chunk reads with a lower bound (WHERE ROWID > :1) read on
// in the current snapshot, so its moves cost no new read of the view; a
// read without one takes a new snapshot. A table's ROWIDs in ROWID order
// are read in windows of blocks (TID range scans), so no chunk sorts the
// rest of the table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/driver.h"
#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/session.h"

namespace kepla::engine::postgres {

// The view snapshots of one logon: the current one of each view.
struct ViewSnapshots {
  std::map<std::string, int> current;  // view (as PostgreSQL reads it) -> snapshot number
  std::map<int, std::string> views;    // snapshot number -> view
  std::map<int, std::int64_t> rows;    // snapshot number -> its rows
  int next = 0;
};

// Parses sql for session into statement, with the names the session's
// catalog cache holds (checked against the server in the round trip that
// describes the statement, and read again when they changed or the server
// does not know them); the session's DDL and rights statements clear it.
// The Oracle error when the statement is of no known kind or the server
// refuses to parse it.
Error prepare_statement(Session& session, ViewSnapshots& snapshots, CatalogCache& catalog, std::string_view sql,
                        std::unique_ptr<Statement>& statement);

}  // namespace kepla::engine::postgres
