// Screen scenarios against PostgreSQL: a fixture mixin over any scenario
// fixture that runs it on a fresh database of the throw-away cluster
// (support/scratch_server.h) instead of an embedded file: SYSTEM/MANAGER
// and SCOTT/TIGER with the demo schema, as on the embedded engine. The test
// skips without a cluster, and fails under the test command.
#pragma once

#include <string>

#include "support/scratch_server.h"

namespace kepla::testing {

template <class Fixture>
class OnPostgres : public Fixture {
 protected:
  void SetUp() override {
    KEPLA_NEED_SERVER(server_);
    Fixture::SetUp();
  }
  std::string database() const override { return server_.uri(); }
  test_support::ScratchServer server_;
};

}  // namespace kepla::testing
