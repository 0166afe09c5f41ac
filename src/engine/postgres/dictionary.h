// The dictionary views of KEPLA's catalog defaults (SYSUSERLIST,
// TABLE_AUDIT, SYSINDEXES, SPACES, VIEWS) as sub-queries over pg_catalog,
// which the statement writer puts in place of their names: nothing is
// created on the server, every logged-on role may read them, and they show
// the live catalog. They list what psql lists: the tables and views of
// every schema but the system ones, roles but the predefined pg_ ones.
//
// Names are shown as Oracle shows them: a name that Oracle would have
// stored in capitals (a valid identifier, which PostgreSQL keeps in lower
// case) in capitals; a name PostgreSQL keeps in capitals, which would show
// the same, between double quotes ("EMP" beside emp's EMP); any other
// exactly as it is (MixedCase, ünï表). So each shown name, quoted in a
// statement, is that object's own (statement_text.h's pg_name). Rights
// follow the mapping of rights.h.
#pragma once

#include <string_view>

namespace kepla::engine::postgres {

// The sub-query for a dictionary name (upper case), or nullptr when the
// name is none of them.
const char* dictionary_query(std::string_view name);

}  // namespace kepla::engine::postgres
