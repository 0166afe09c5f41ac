// Oracle's CREATE SEQUENCE and DROP SEQUENCE on a PostgreSQL server, as
// the server's own sequences:
//
//   CREATE SEQUENCE [owner.]name options   the options read and checked as
//       Oracle does (dialect/sequence_options.h), then CREATE SEQUENCE with
//       the same INCREMENT BY, MINVALUE, MAXVALUE, START WITH and CYCLE;
//   DROP SEQUENCE [owner.]name             DROP SEQUENCE.
//
// Differences, and why:
// - The server's sequence caches nothing (CACHE 1), so that every session
//   gets the number after any session's last, as Oracle's shared cache
//   gives them; Oracle's CACHE and ORDER are recorded in the sequence's
//   comment ("Oracle: CACHE 20 NOORDER"), where the dictionary reads them.
// - Oracle's bound without end (1E27 up, -1E26 down) is beyond a bigint:
//   it is the server's NO MAXVALUE / NO MINVALUE, the largest and smallest
//   bigint.
// - A sequence created in another user's schema (by a DBA) is given to the
//   role of that name, as Oracle's belongs to the schema's user.
//
// Each is DDL: it commits what is open, as Oracle's does. The server
// checks the rights (ORA-01031 when it refuses); server_error.h gives
// its other refusals Oracle's codes (ORA-00955 a name in use, ORA-02289 no
// such sequence).
#pragma once

#include <string>

#include "engine/dialect/sequence_options.h"
#include "engine/dialect/tokenizer.h"
#include "engine/driver.h"
#include "engine/postgres/session.h"

namespace kepla::engine::postgres {

struct SequenceCommand {
  bool create = true;
  std::string owner, name;  // as Oracle names them (upper case); owner empty: not given
  dialect::SequenceOptions options;  // CREATE
};

// True when tokens are a CREATE SEQUENCE or DROP SEQUENCE.
bool is_sequence_command(const dialect::Tokens& tokens);

// Reads one into command: the Oracle error of a malformed name or option.
Error parse_sequence_command(const dialect::Tokens& tokens, SequenceCommand& command);

// Carries command out on the server.
Error run_sequence_command(Session& session, const SequenceCommand& command);

}  // namespace kepla::engine::postgres
