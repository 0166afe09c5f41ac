// The one place where PostgreSQL's failures become Oracle error numbers and
// messages: a table from SQLSTATE codes to Oracle codes for the server's
// errors, and the reading of libpq's logon failures (which carry no
// SQLSTATE). A failure without an Oracle counterpart keeps the server's
// own words in the message, so nothing is hidden.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine::postgres {

// The Oracle error for a failed result (res may be null: then the
// connection's message is read, and a connection that is gone gives
// ORA-03113).
Error server_error(PGconn* conn, const PGresult* res);

// SQL of PostgreSQL type `type` that fails, when the server evaluates it,
// with the Oracle error code (server_error reads it back; code must be
// one of the markers kStates lists). It depends on a setting, so that the
// planner never evaluates it before a row needs it.
std::string failure_sql(int code, std::string_view type);

// The Oracle error for a SQLSTATE and the server's message.
Error error_for_state(std::string_view sqlstate, std::string_view message);

// The Oracle error for a logon that failed with libpq's message, each cause
// its own: ORA-01017 for a wrong role or password, ORA-01045 for a role
// that may not log on, ORA-12514 for a database the server does not have,
// ORA-12541 for a server that refuses the connection (or does not answer),
// ORA-12170 for one that does not answer in time, ORA-12545 for a host name
// that does not resolve, ORA-28860 for a TLS failure, ORA-29024 for a
// server certificate that does not verify, ORA-28759 for a CA file that
// cannot be read, ORA-12154 for a URI libpq cannot read. Where the cause
// has more to it, libpq's reason follows in brackets, first, so that the
// message shows it before the address.
Error logon_error(std::string_view message);

}  // namespace kepla::engine::postgres
