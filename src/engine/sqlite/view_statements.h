// The reads of a view in ROWID order (engine/driver.h, "A view's ROWIDs")
// on the embedded engine, over the logon's view snapshot (view_snapshot.h):
//
//   SELECT ROWID FROM v ORDER BY ROWID
//       takes a new snapshot of v and gives the positions of its rows as
//       ROWIDs (file: v's object id), in order;
//   SELECT ROWID FROM v WHERE ROWID > :1 ORDER BY ROWID,
//   SELECT ROWID FROM v WHERE ROWID >= :1 [AND ROWID < :2] ORDER BY ROWID
//       read the positions of v's snapshot from that bound on (a ROWID of
//       no position of it gives no row; with no snapshot of v held, one is
//       taken first);
//   SELECT * FROM v WHERE ROWID = :1
//       with a position of v's snapshot: the row there. For a view over one
//       table's rows that is the table row the position stands for, read
//       through the view now: a row deleted meanwhile, or changed so that
//       the view leaves it out, is no row, as a table's deleted row is. For
//       any other view it is the row as the snapshot stored it. With any
//       other ROWID (a view over one table gives its rows that table's
//       ROWIDs in every other query) the statement reads as written.
//
// Every other statement over a view, and these forms over a table, read as
// the translator writes them.
#pragma once

#include <memory>
#include <vector>

#include "engine/dialect/tokenizer.h"
#include "engine/driver.h"
#include "engine/sqlite/rights_check.h"
#include "engine/sqlite/session.h"
#include "engine/sqlite/translator.h"

namespace kepla::engine::sqlite {

// Which of the forms above a statement is, with what it needs.
struct ViewRead {
  // kDescending: the ROWIDs in descending order (ORDER BY ROWID DESC),
  // which a view's snapshot, read forward, does not give.
  enum class Form { kNone, kRowids, kRow, kDescending } form = Form::kNone;
  ObjectInfo view;
  std::string lower;    // kRowids: the lower bound's operator, ">" or ">=" (empty: none)
  bool upper = false;   // kRowids: an upper bound (<) follows
  int lower_number = 0; // the placeholder numbers of the bounds (kRow: of the ROWID)
  int upper_number = 0;
  std::vector<dialect::Type> types;  // kRow: the view's columns' types, as bound
};

// The form of the statement of tokens, translated as t; kNone for any
// statement that is none of them or not over a view.
ViewRead view_read(const std::vector<dialect::Token>& tokens, const Translation& t);

// The statement of that form over as_written, the statement as translated
// (which it keeps for its columns, and for the reads that go as written);
// rights is as_written's check, made again by the reads of the snapshot.
std::unique_ptr<Statement> make_view_statement(Session& session, ViewRead read,
                                               std::unique_ptr<Statement> as_written,
                                               std::shared_ptr<RightsCheck> rights);

}  // namespace kepla::engine::sqlite
