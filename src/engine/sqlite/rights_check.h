// A prepared statement's rights, checked again when it runs. A statement is
// checked when it is parsed, against its user's rights and, for what the
// views it reads read, against each view's owner's (dialect_catalog.h).
// Every grant and revoke advances the rights generation (catalog.h); an
// execute that finds the generation moved since the statement was last
// checked translates the statement again for its user as the rights stand
// now, so that a right taken away counts from the next execute of every
// open cursor, with the error a parse would give now (ORA-01031, ...).
// While the generation stands still, the check costs a comparison beyond
// Session::refresh_rights.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/driver.h"

namespace kepla::engine::sqlite {

class Session;

class RightsCheck {
 public:
  // sql: the statement (a SELECT, INSERT, UPDATE or DELETE) as parsed,
  // checked at the rights generation given.
  RightsCheck(std::string sql, std::int64_t generation) : sql_(std::move(sql)), checked_(generation) {}

  // 1. Makes session's rights current (Session::refresh_rights), returning
  //    its error.
  // 2. When the rights generation moved since the statement was last
  //    checked, translates it again for session's user and returns the
  //    translation's error; only a success counts as checked at the new
  //    generation, so a refused statement is checked again next time.
  Error check(Session& session);

 private:
  std::string sql_;
  std::int64_t checked_;
};

}  // namespace kepla::engine::sqlite
