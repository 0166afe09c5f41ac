// The statements the engine carries out itself instead of handing them to
// SQLite: CREATE/DROP TABLE, VIEW, INDEX, SEQUENCE, TABLESPACE and [PUBLIC] SYNONYM,
// GRANT and REVOKE, COMMIT and ROLLBACK. Each is parsed from tokens into a Command at prepare time
// and carried out, with the user's rights checked, at execute time.
#pragma once

#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/sqlite/session.h"
#include "engine/dialect/ddl.h"
#include "engine/dialect/tokenizer.h"

namespace kepla::engine::sqlite {

using ColumnDef = dialect::ColumnDeclaration;

struct Command {
  int kind = 0;  // one of the kKind constants of session.h
  std::string owner, name;  // the object (owner empty: the current user)
  std::vector<ColumnDef> columns;
  std::string space;
  // CREATE VIEW: the query tokens, the optional column names, its text as typed.
  std::vector<dialect::Token> query;
  std::vector<std::string> view_columns;
  std::string view_text;
  // CREATE INDEX (the indexed table) and CREATE SYNONYM (what it names).
  bool unique = false;
  std::string table_owner, table_name;
  // CREATE SEQUENCE: the sequence as its options make it.
  SequenceInfo sequence;
  // CREATE and DROP SYNONYM: PUBLIC given.
  bool is_public = false;
  // CREATE TABLESPACE: a DATAFILE clause given.
  bool has_datafile = false;
  std::vector<std::pair<std::string, std::string>> index_columns;  // name, "ASC"/"DESC"
  // GRANT / REVOKE.
  std::string grantee, password;
  bool has_password = false;
  bool connect = false, resource = false, dba = false;
};

// True when the statement starting at tokens[0] is one of these commands.
bool is_command(const dialect::Tokens& tokens);

// Parses sql's tokens into command; the Oracle error for a malformed one.
Error parse_command(const dialect::Tokens& tokens, std::string_view sql, Command& command);

// Carries out command for session's user.
Error run_command(Session& session, const Command& command);

}  // namespace kepla::engine::sqlite
