/*
 * Turns CREATE SEQUENCE and DROP SEQUENCE tokens into the server's own DDL and runs it.
 * is_sequence_command must have accepted the tokens before parse_sequence_command indexes them;
 * the parsed SequenceCommand then goes to run_sequence_command, which builds the steps and hands
 * them to Session::run_ddl. A CREATE carries its comment and any change of owner in that same
 * call, so a failing step leaves no half-made sequence.
 */
#include "engine/postgres/sequences.h"

#include <cctype>
#include <vector>

#include "engine/dialect/names.h"
#include "engine/errors.h"
#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/statement_text.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Token;

// [owner.]name from t[i] on; err_code for what is no name.
Error object_name(const std::vector<Token>& t, std::size_t& i, int err_code, SequenceCommand& c) {
  // The first name is the object's until a "." follows; then it moves to c.owner and the next name
  // takes its place.
  if (Error e = dialect::read_name(t[i], err_code, c.name)) return e;
  ++i;
  if (t[i].is_punct(".")) {
    c.owner = c.name;
    if (Error e = dialect::read_name(t[++i], err_code, c.name)) return e;
    ++i;
  }
  return {};
}

std::string qualified(const SequenceCommand& c) {
  // Without an owner the name stays bare, and the server's search path decides the schema.
  return (c.owner.empty() ? "" : pg_identifier(c.owner) + ".") + pg_identifier(c.name);
}

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// PostgreSQL's CREATE SEQUENCE for Oracle's options.
std::string create_sql(const SequenceCommand& c) {
  const dialect::SequenceOptions& o = c.options;
  // START WITH is written out even for a default start, so the server never picks its own from the
  // bounds.
  std::string sql = "CREATE SEQUENCE " + qualified(c) + " INCREMENT BY " + std::to_string(o.increment);
  sql += o.no_min ? " NO MINVALUE" : " MINVALUE " + std::to_string(o.min_value);
  sql += o.no_max ? " NO MAXVALUE" : " MAXVALUE " + std::to_string(o.max_value);
  sql += " START WITH " + std::to_string(o.start) + " CACHE 1" + (o.cycle ? " CYCLE" : " NO CYCLE");
  return sql;
}

// Oracle's CACHE and ORDER, as the dictionary reads them back.
std::string oracle_comment(const dialect::SequenceOptions& o) {
  // A cache of 0 with order set gives "Oracle: NOCACHE ORDER".
  return std::string("Oracle: ") + (o.cache > 0 ? "CACHE " + std::to_string(o.cache) : "NOCACHE") +
         (o.order ? " ORDER" : " NOORDER");
}

}  // namespace

bool is_sequence_command(const dialect::Tokens& tokens) {
  const std::vector<Token>& t = tokens.tokens;
  // "CREATE SEQUENCE" alone passes, since the end token makes three; the parser then reports the
  // missing name.
  return t.size() > 2 && (t[0].is_word("CREATE") || t[0].is_word("DROP")) && t[1].is_word("SEQUENCE");
}

Error parse_sequence_command(const dialect::Tokens& tokens, SequenceCommand& c) {
  const std::vector<Token>& t = tokens.tokens;
  c = SequenceCommand{};
  c.create = t[0].is_word("CREATE");
  std::size_t i = 2;
  if (Error e = object_name(t, i, c.create ? kInvalidSql : kSequenceNotFound, c)) return e;
  if (c.create)
    if (Error e = dialect::read_sequence_options(t, i, c.options)) return e;
  if (t[i].is_punct(";")) return make_error(kInvalidCharacter);
  if (t[i].kind != dialect::TokenKind::kEnd) return make_error(kNotProperlyEnded);
  return {};
}

Error run_sequence_command(Session& s, const SequenceCommand& c) {
  if (!c.create) return s.run_ddl({{Step::kRun, "DROP SEQUENCE " + qualified(c), {}}});
  std::vector<Step> steps{{Step::kRun, create_sql(c), {}},
                          {Step::kRun, "COMMENT ON SEQUENCE " + qualified(c) + " IS " +
                                           pg_literal(oracle_comment(c.options)), {}}};
  if (!c.owner.empty() && c.owner != s.user()) {
    // A schema's user owns what is created in it, when there is one.
    const std::string role = lower(c.owner);
    Result res;
    // Asked before run_ddl, because an ALTER to a role that doesn't exist would undo the CREATE
    // too.
    if (Error e = s.run("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1", {role.c_str()}, &res)) return e;
    if (PQntuples(res.get()) == 1)
      steps.push_back({Step::kRun, "ALTER SEQUENCE " + qualified(c) + " OWNER TO " + pg_identifier(c.owner), {}});
  }
  return s.run_ddl(std::move(steps));
}

}  // namespace kepla::engine::postgres
