// Logging on to a PostgreSQL server: one libpq connection a logon, to the
// server a postgresql:// or postgres:// URI or a libpq connection string
// names (every libpq parameter passes through, and what it leaves out
// comes from libpq's environment and files). The role is the user id in lower case; the
// password goes to libpq as given, and libpq's authentication (SCRAM)
// keeps it off the wire. KEPLA creates nothing on the server.
#pragma once

#include <memory>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine::postgres {

// True when database names a PostgreSQL server: a postgresql:// or
// postgres:// URI, or a libpq connection string ("host=db1 dbname=prod",
// "service=prod").
bool names_postgres_server(std::string_view database);

// Logs user on to the server uri names; an empty user is libpq's default
// user, an empty password the password file's. ORA-01017 for a wrong role or
// password, ORA-01045 for a role that may not log in, ORA-12541 for a
// server that does not answer, ORA-12154 for a URI or database it cannot
// find.
Error log_on(std::string_view uri, std::string_view user, std::string_view password,
             std::unique_ptr<Connection>& connection);

}  // namespace kepla::engine::postgres
