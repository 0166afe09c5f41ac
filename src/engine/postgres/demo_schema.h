// The demo users and schema on a PostgreSQL database that the caller owns
// (a throw-away cluster of the tests or of scripts/run-postgres.sh; the
// driver itself creates nothing on a server): the role SYSTEM (DBA) and
// SCOTT/TIGER (CONNECT, RESOURCE) with the demo schema of engine/demo.h,
// made through the driver, as a DBA would make them with KEPLA.
#pragma once

#include <string>

#include "engine/driver.h"

namespace kepla::engine::postgres {

// admin_uri: a URI on which admin_role logs on as a superuser (trusted);
// uri: the same database as KEPLA reaches it.
Error create_demo(const std::string& admin_uri, const std::string& admin_role, const std::string& uri,
                  const std::string& system_password);

}  // namespace kepla::engine::postgres
