// CREATE VIEW on PostgreSQL: the view's query is read through the
// dialect's tree and rendered as PostgreSQL SQL (render.h), so that it
// carries what a query carries (DECODE, NVL, (+), date arithmetic, ...);
// where the tree does not carry it (ORA-00439, unless its refusal is
// final) the query goes token by token (statement_text.h) and the server
// judges it.
//
// The text as typed is kept in the view's comment, with a digest of the
// view's stored query: the dictionary's VIEWS shows that text while the
// view is the one KEPLA made (dictionary.h), and the server's own text for
// a view made or replaced elsewhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/dialect/tokenizer.h"
#include "engine/postgres/session.h"

namespace kepla::engine::postgres {

// A view's comment that holds its text as typed: this mark, the digest
// (the hexadecimal SHA-256 of the view's stored query, the ev_action
// of its pg_rewrite row r), ":" and the text. Macros,
// so that the dictionary's queries are built of them as literals.
#define KEPLA_VIEW_TEXT_MARK "kepla:"
#define KEPLA_VIEW_DIGEST(r) "encode(pg_catalog.sha256(convert_to(" r ".ev_action::text, 'UTF8')), 'hex')"

// The statements that create the view of tokens (CREATE VIEW ..., sql the
// text they were read from) and record its text, into steps. The Oracle
// error of the view's head or query.
Error write_create_view(Session& s, const dialect::Tokens& tokens, std::string_view sql, std::vector<Step>& steps);

}  // namespace kepla::engine::postgres
