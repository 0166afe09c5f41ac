/*
 * Logs on as the administrator to grant the two users their roles, then as SCOTT, who exists only
 * after those grants, to run the demo statements and commit them together. The first error ends
 * the setup.
 */
#include "engine/postgres/demo_schema.h"

#include "engine/demo.h"
#include "engine/postgres/connection.h"

namespace kepla::engine::postgres {

namespace {

Error run(Connection& c, const std::string& sql) {
  std::unique_ptr<Statement> st;
  if (Error e = c.prepare(sql, st)) return Error{e.code, e.text + " [" + sql + "]"};
  // The text shown stops before " BY ", which leaves out the password of GRANT ... IDENTIFIED BY;
  // find gives npos for a statement without it, and substr then keeps it whole.
  if (Error e = st->execute()) return Error{e.code, e.text + " [" + sql.substr(0, sql.find(" BY ")) + "]"};
  return {};
}

}  // namespace

Error create_demo(const std::string& admin_uri, const std::string& admin_role, const std::string& uri,
                  const std::string& system_password) {
  std::unique_ptr<Connection> admin;
  if (Error e = log_on(admin_uri, admin_role, "", admin)) return e;
  if (Error e = run(*admin, "GRANT CONNECT,RESOURCE,DBA TO SYSTEM IDENTIFIED BY \"" + system_password + "\""))
    return e;
  if (Error e = run(*admin, "GRANT CONNECT,RESOURCE TO SCOTT IDENTIFIED BY TIGER")) return e;
  std::unique_ptr<Connection> scott;
  if (Error e = log_on(uri, "SCOTT", "TIGER", scott)) return e;
  for (const char* sql : demo_statements())
    if (Error e = run(*scott, sql)) return e;
  return scott->commit();
}

}  // namespace kepla::engine::postgres
