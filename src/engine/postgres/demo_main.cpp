// kepla-postgres-demo ADMIN_URI ADMIN_ROLE URI: sets up SYSTEM and SCOTT's
// demo schema (demo_schema.h) on a database its caller owns. SYSTEM's
// password is KEPLA_SYSTEM_PASSWORD (default MANAGER).
#include <cstdio>
#include <cstdlib>

#include "engine/postgres/demo_schema.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kepla-postgres-demo ADMIN_URI ADMIN_ROLE URI\n");
    return 2;
  }
  const char* password = std::getenv("KEPLA_SYSTEM_PASSWORD");
  if (kepla::engine::Error e = kepla::engine::postgres::create_demo(
          argv[1], argv[2], argv[3], password && *password ? password : "MANAGER")) {
    std::fprintf(stderr, "kepla-postgres-demo: %s\n", e.text.c_str());
    return 1;
  }
  return 0;
}
