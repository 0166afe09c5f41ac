// The demo schema, in the Oracle dialect every driver reads: SCOTT's
// classic tables EMP, DEPT, BONUS and SALGRADE with their rows, indexes
// (one unique, one over two columns) and the view SALES_STAFF, in the
// space USERS. Run as SCOTT, in order.
#pragma once

#include <span>

namespace kepla::engine {

std::span<const char* const> demo_statements();

}  // namespace kepla::engine
