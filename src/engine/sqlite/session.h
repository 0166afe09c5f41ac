// One logon to the embedded engine: its database handle, user, rights and
// transaction state, and the Connection and Statement of driver.h over
// them. Queries and data changes go through the translator; DDL and rights
// statements through commands.h.
//
// Transactions follow Oracle: the first change opens a write transaction
// (BEGIN IMMEDIATE, so two writers never deadlock), which lasts until
// commit or rollback; DDL commits what is open and then commits itself.
// With autocommit on, every successful change is committed at once.
#pragma once

#include <memory>
#include <string>

#include "engine/driver.h"
#include "engine/sqlite/catalog.h"
#include "engine/sqlite/database.h"
#include "engine/sqlite/dialect_catalog.h"
#include "engine/sqlite/sequence_use.h"
#include "engine/sqlite/translator.h"
#include "engine/sqlite/view_snapshot.h"
#include "engine/statement_kinds.h"

namespace kepla::engine::sqlite {

class Session {
 public:
  Database db;
  Catalog catalog{nullptr};
  // CURRVAL of the sequences used in this session; its function must be
  // registered on db (log_on does).
  SequenceValues sequences{catalog};
  std::string user;
  UserInfo rights;
  // The snapshot of a view that the reads of views in ROWID order use
  // (view_statements.h).
  ViewSnapshot views;
  // What the views read, as checked for their owners by the statements
  // translated so far (dialect_catalog.h).
  ViewChecks view_checks;
  bool autocommit = false;
  bool in_transaction = false;
  // While the database is being set up, everything runs in one enclosing
  // transaction and DDL does not commit.
  bool setup = false;

  // Makes rights the user's current rights (with the current rights
  // generation); ORA-01045 when CONNECT was taken away meanwhile, ORA-01017
  // when the user is gone. Inside a read or write transaction the rights
  // read last are kept when the database has not changed since (SQLite's
  // data version counts every commit, by any connection); otherwise they
  // are read afresh.
  Error refresh_rights();
  // After a statement that may change rights without a commit (a rights
  // statement while the database is set up): the next refresh reads them.
  void forget_rights() { rights_known_ = false; }

  // From now on SQLite may commit only through commit(): a commit that
  // SQLite would make of its own accord (a statement run outside a
  // transaction because SQLite ended the one that was open) is refused
  // and undone, so that a transaction's work is never committed piecemeal.
  void guard_commits();

  // Opens the write transaction when none is open.
  Error begin_write();
  // After a change: commits when autocommit is on.
  Error after_change();
  Error commit();
  Error rollback();

  // DDL steps: commit what is open and begin the DDL's own transaction;
  // then commit it (ok) or roll it back (failed), returning the outcome.
  // When that rollback fails, its failure is returned and the rollback is
  // owed: the next commit, change or DDL tries it again first (and fails
  // while it fails), so the DDL's remains are never committed.
  Error ddl_begin();
  Error ddl_end(Error outcome);

 private:
  // The data version of the file when rights were last read.
  unsigned data_version() const;

  bool rights_known_ = false;
  bool rollback_owed_ = false;
  bool committing_ = false;  // commit() is committing

  Error exec_commit();
  unsigned rights_version_ = 0;
};

// Parses sql for session's user into statement (which must not outlive
// session). The Oracle error when it cannot be parsed or names objects the
// user may not reach.
Error prepare_statement(Session& session, std::string_view sql, std::unique_ptr<Statement>& statement);

// A query of session over st, prepared from t.sql (on session's database,
// or on the view snapshot's connection for its stored rows); it finalizes
// st.
std::unique_ptr<Statement> make_query(Session& session, sqlite3_stmt* st, Translation t);

// A connection over a session whose user is logged on.
std::unique_ptr<Connection> make_connection(std::unique_ptr<Session> session);

}  // namespace kepla::engine::sqlite
