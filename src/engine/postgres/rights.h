// Oracle's rights CONNECT, RESOURCE and DBA on a PostgreSQL server, both
// ways (the dictionary's SYSUSERLIST reads them the same way):
//
//   CONNECT   the role may log in: LOGIN, and CONNECT on the database
//   RESOURCE  the role may create objects in the schema of its own name
//             (CREATE on it; a superuser always may)
//   DBA       the role is a superuser
//
// GRANT rights TO u [IDENTIFIED BY p] creates the role when it does not
// exist (LOGIN only with CONNECT) or sets its password, then: CONNECT
// gives LOGIN and CONNECT on the database; RESOURCE creates the schema u
// owned by u, or grants USAGE and CREATE on an existing one; DBA gives
// SUPERUSER. REVOKE takes away LOGIN, CREATE on the schema, SUPERUSER;
// objects stay, as in Oracle. The server checks who may do this
// (ORA-01031 when it refuses). The role the cluster was made with (its
// bootstrap superuser, SYSTEM on KEPLA's test clusters) keeps its rights,
// as Oracle's SYSTEM does.
//
// The password never leaves KEPLA in clear: it is hashed by
// PQencryptPasswordConn (SCRAM-SHA-256) and only the hash is sent.
// Object grants (GRANT SELECT ON t TO u) go to the server as written.
#pragma once

#include <string>
#include <vector>

#include "engine/dialect/tokenizer.h"
#include "engine/driver.h"
#include "engine/postgres/session.h"

namespace kepla::engine::postgres {

struct RightsCommand {
  bool grant = true;
  bool connect = false, resource = false, dba = false;
  std::string role;       // the role name, lower case
  std::string password;   // as typed
  bool has_password = false;
};

// True when tokens are a GRANT or REVOKE of Oracle's rights (not an
// object grant).
bool is_rights_command(const dialect::Tokens& tokens);

// Reads a GRANT or REVOKE of rights: ORA-00990 for another right,
// ORA-00988 for an empty password.
Error parse_rights(const dialect::Tokens& tokens, RightsCommand& command);

// Carries command out on the server in one transaction.
Error run_rights(Session& session, const RightsCommand& command);

}  // namespace kepla::engine::postgres
