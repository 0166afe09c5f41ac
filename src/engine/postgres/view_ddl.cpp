#include "engine/postgres/view_ddl.h"

#include "engine/dialect/ddl.h"
#include "engine/errors.h"
#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/render.h"
#include "engine/postgres/statement_text.h"

namespace kepla::engine::postgres {

namespace {

// The query written token by token: the tokens from begin as a SELECT.
Error written_query(const dialect::Tokens& tokens, std::size_t begin, std::string& sql) {
  dialect::Tokens query;
  query.tokens.assign(tokens.tokens.begin() + static_cast<std::ptrdiff_t>(begin), tokens.tokens.end());
  StatementText text;
  if (Error e = write_statement(query, text)) return e;
  if (!text.positions.empty()) return make_error(kInvalidSql);
  sql = std::move(text.sql);
  return {};
}

// A dollar-quoted body that no text inside can end.
std::string dollar_quoted(const std::string& body) {
  std::string tag = "$kepla$";
  for (int n = 0; body.find(tag) != std::string::npos; ++n) tag = "$kepla" + std::to_string(n) + "$";
  return tag + body + tag;
}

}  // namespace

Error write_create_view(Session& s, const dialect::Tokens& tokens, std::string_view sql, std::vector<Step>& steps) {
  steps.clear();
  dialect::ViewHead head;
  if (Error e = dialect::read_view_head(tokens.tokens, 2, sql, head)) return e;
  std::string query;
  StatementText rendered;
  if (Error e = render_view_query(s, tokens, head.query, rendered)) {
    if (e.code != kFeatureNotEnabled || rendered.final_refusal) return e;
    if (Error w = written_query(tokens, head.query, query)) return w;
  } else {
    query = std::move(rendered.sql);
  }
  const std::string view = (head.owner.empty() ? "" : pg_identifier(head.owner) + ".") + pg_identifier(head.name);
  std::string create = "CREATE VIEW " + view;
  for (std::size_t i = 0; i < head.columns.size(); ++i)
    create += (i ? ", " : " (") + pg_identifier(head.columns[i]) + (i + 1 == head.columns.size() ? ")" : "");
  steps.push_back({Step::kRun, create + " AS " + query, {}});
  // COMMENT takes a literal only: the digest is the server's, so the
  // comment is written by a statement of the server's own.
  const std::string body = "BEGIN EXECUTE (SELECT pg_catalog.format('COMMENT ON VIEW %s IS %L', " + pg_literal(view) +
                           ", '" KEPLA_VIEW_TEXT_MARK "' || " KEPLA_VIEW_DIGEST("r") " || ':' || " +
                           pg_literal(head.text) + ") FROM pg_catalog.pg_rewrite r WHERE r.ev_class = " +
                           pg_literal(view) + "::regclass AND r.rulename = '_RETURN'); END";
  steps.push_back({Step::kRun, "DO " + dollar_quoted(body), {}});
  return {};
}

}  // namespace kepla::engine::postgres
