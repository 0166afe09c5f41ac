/*
 * Builds SQL text only, by joining strings: a parsed ROWID becomes a tid literal, and the parts of
 * a hierarchical query become a recursive FROM clause keyed on ctid.
 */
#include "engine/postgres/pseudo_sql.h"

#include <optional>

#include "engine/rowid.h"

namespace kepla::engine::postgres {

bool tid_literal(std::string_view text, std::string& sql) {
  const std::optional<RowAddress> a = parse_rowid(text);
  if (!a) return false;
  // Block 5, row 3 gives '(5,3)'::tid in file 0, but '(5,0)'::tid in file 2.
  sql = "'(" + std::to_string(a->block) + "," + std::to_string(a->file != 0 ? 0 : a->row) + ")'::tid";
  return true;
}

std::string tree_from_sql(const TreeParts& p) {
  const std::string& a = p.alias;
  const std::string& t = p.tree;
  // The failure needs a value of the row: a constant one would fail when
  // the server plans the query.
  const std::string loop = "('" + std::string(kConnectByLoopWords) + " ' || " + a + ".ctid::text)::int4 = 0";
  // The recursion carries only tids, so the parent row is joined again by ctid to give PRIOR its
  // columns. CASE repeats connect because AND fixes no evaluation order: the failing cast must run
  // only for a real child already in path.
  return "(WITH RECURSIVE " + t + "(rid, lvl, path) AS (SELECT " + a + ".ctid, 1, ARRAY[" + a + ".ctid] FROM " +
         p.table + " AS " + a + " WHERE " + p.roots + " UNION ALL SELECT " + a + ".ctid, " + t + ".lvl + 1, " + t +
         ".path || " + a + ".ctid FROM " + t + " JOIN " + p.table + " AS " + p.prior + " ON " + p.prior +
         ".ctid = " + t + ".rid CROSS JOIN " + p.table + " AS " + a + " WHERE (" + p.connect + ") AND CASE WHEN " +
         a + ".ctid = ANY(" + t + ".path) AND (" + p.connect + ") THEN " + loop + " ELSE TRUE END) SELECT rid, lvl, path FROM " +
         t + ") AS " + t + " JOIN " + p.table + " AS " + a + " ON " + a + ".ctid = " + t + ".rid";
}

}  // namespace kepla::engine::postgres
