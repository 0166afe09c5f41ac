#include "engine/postgres/dictionary.h"

#include "engine/postgres/view_ddl.h"

namespace kepla::engine::postgres {

namespace {

// A name as Oracle shows it (dictionary.h).
#define KEPLA_SHOWN(x)                                                                               \
  "(CASE WHEN " x " ~ '^[a-z][a-z0-9_$#]*$' THEN pg_catalog.upper(" x ") "                          \
  "WHEN " x " ~ '^[A-Z][A-Z0-9_$#]*$' THEN '\"' OPERATOR(pg_catalog.||) " x " OPERATOR(pg_catalog.||) '\"' " \
  "ELSE " x "::text END)"
// A shown name longer than Oracle's 30 characters is cut to 29 and marked
// with an ellipsis, which no statement carries (access/quoted_name.h): a
// cut name could be another object's.
#define KEPLA_NAME(x)                                                                          \
  "(CASE WHEN pg_catalog.length(" KEPLA_SHOWN(x) ") > 30 THEN pg_catalog.left(" KEPLA_SHOWN(x) \
  ", 29) OPERATOR(pg_catalog.||) '…' ELSE " KEPLA_SHOWN(x) " END)::varchar(30)"

// The schemas whose objects psql lists.
#define KEPLA_USER_SCHEMA(n)                                                              \
  n ".nspname NOT IN ('pg_catalog', 'information_schema') AND " n ".nspname !~ '^pg_toast' " \
  "AND " n ".nspname !~ '^pg_temp_'"

// The columns of Oracle's USER_SEQUENCES over the sequences of pg_class c
// (pg_sequence q, pg_namespace n): the server's bounds, step and CYCLE;
// CACHE and ORDER as sequences.h records them in the comment (a sequence
// made elsewhere: the server's cache, NOORDER); LAST_NUMBER the next number
// NEXTVAL gives (NULL where the user may not read the sequence).
#define KEPLA_SEQUENCE_COLUMNS                                                                          \
  KEPLA_NAME("c.relname") " AS sequence_name, q.seqmin::numeric AS min_value, "                        \
  "q.seqmax::numeric AS max_value, q.seqincrement::numeric AS increment_by, "                           \
  "(CASE WHEN q.seqcycle THEN 'Y' ELSE 'N' END)::varchar(1) AS cycle_flag, "                           \
  "(CASE WHEN o.words[2] = 'ORDER' THEN 'Y' ELSE 'N' END)::varchar(1) AS order_flag, "                 \
  "(CASE WHEN o.words IS NULL THEN (CASE WHEN q.seqcache > 1 THEN q.seqcache ELSE 0 END) "             \
  "WHEN o.words[1] = 'NOCACHE' THEN 0 ELSE substr(o.words[1], 7)::int8 END)::numeric AS cache_size, "  \
  "(CASE WHEN NOT r.readable THEN NULL WHEN v.last IS NULL THEN q.seqstart::numeric "                  \
  "WHEN v.last + q.seqincrement BETWEEN q.seqmin AND q.seqmax THEN v.last + q.seqincrement "          \
  "WHEN q.seqcycle THEN (CASE WHEN q.seqincrement > 0 THEN q.seqmin ELSE q.seqmax END)::numeric "       \
  "ELSE v.last END) AS last_number "

// The sequences with what USER_SEQUENCES reads of them. The privilege
// functions refuse a relation that is no sequence, and the server may call
// them before the join has left only sequences: each is guarded.
#define KEPLA_SEQUENCE_FROM                                                                             \
  "FROM pg_catalog.pg_sequence q JOIN pg_catalog.pg_class c ON c.oid = q.seqrelid "                     \
  "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "                                           \
  "LEFT JOIN LATERAL (SELECT regexp_match(pg_catalog.obj_description(c.oid, 'pg_class'), "              \
  "'^Oracle: (NOCACHE|CACHE [0-9]+) (NOORDER|ORDER)$') AS words) o ON true "                           \
  "CROSS JOIN LATERAL (SELECT (CASE WHEN c.relkind = 'S' "                                               \
  "THEN has_sequence_privilege(c.oid, 'SELECT, USAGE') END) AS readable) r "                              \
  "CROSS JOIN LATERAL (SELECT (CASE WHEN r.readable "                                                     \
  "THEN pg_catalog.pg_sequence_last_value(c.oid) END)::numeric AS last) v "

#define KEPLA_USER_SYNONYMS                                                           \
  "(SELECT NULL::varchar(30) AS synonym_name, NULL::varchar(30) AS table_owner, " \
  "NULL::varchar(30) AS table_name, NULL::varchar(128) AS db_link WHERE false)"

struct Entry {
  std::string_view name;
  const char* query;
};

constexpr Entry kDictionary[] = {
    {"SYSUSERLIST",
     "(SELECT r.oid::int8 AS userid, " KEPLA_NAME("r.rolname") " AS username, "
     "NULL::timestamp(0) AS timestamp, "
     "(CASE WHEN r.rolcanlogin AND has_database_privilege(r.oid, current_database(), 'CONNECT') "
     "THEN 'Y' ELSE 'N' END)::varchar(1) AS connectauth, "
     "(CASE WHEN r.rolsuper THEN 'Y' ELSE 'N' END)::varchar(1) AS dbaauth, "
     "(CASE WHEN r.rolsuper OR EXISTS (SELECT 1 FROM pg_catalog.pg_namespace s "
     "WHERE s.nspname = r.rolname AND has_schema_privilege(r.oid, s.oid, 'CREATE')) "
     "THEN 'Y' ELSE 'N' END)::varchar(1) AS resourceauth, "
     "NULL::varchar(30) AS tablespace, NULL::varchar(30) AS tempspace "
     "FROM pg_catalog.pg_roles r WHERE r.rolname !~ '^pg_' AND (r.rolsuper OR "
     "(r.rolcanlogin AND has_database_privilege(r.oid, current_database(), 'CONNECT')) OR "
     "EXISTS (SELECT 1 FROM pg_catalog.pg_namespace s WHERE s.nspname = r.rolname "
     "AND has_schema_privilege(r.oid, s.oid, 'CREATE'))) ORDER BY 2)"},
    {"TABLE_AUDIT",
     "(SELECT " KEPLA_NAME("n.nspname") " AS creator, " KEPLA_NAME("c.relname") " AS tname, "
     "(CASE WHEN c.relkind IN ('v', 'm') THEN 'VIEW' ELSE 'TABLE' END)::varchar(5) AS tabletype "
     "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
     "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND " KEPLA_USER_SCHEMA("n") " ORDER BY 1, 2)"},
    {"SYSINDEXES",
     "(SELECT " KEPLA_NAME("t.relname") " AS tname, " KEPLA_NAME("c.relname") " AS iname, "
     KEPLA_NAME("n.nspname") " AS icreator, " KEPLA_NAME("n.nspname") " AS creator, "
     "(CASE WHEN a.attname IS NULL THEN pg_catalog.pg_get_indexdef(i.indexrelid, k.ord::int, true) "
     "ELSE " KEPLA_NAME("a.attname") " END)::varchar(30) AS colnames, "
     "(CASE WHEN i.indoption[k.ord - 1] & 1 = 1 THEN 'DESC' ELSE 'ASC' END)::varchar(4) AS iorder, "
     "(CASE WHEN i.indisunique THEN 'UNIQUE' ELSE 'NON UNIQUE' END)::varchar(10) AS indextype, "
     "k.ord::int8 AS colno "
     "FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
     "JOIN pg_catalog.pg_class t ON t.oid = i.indrelid "
     "JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace "
     "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
     "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
     "AND k.attnum <> 0 "
     "WHERE k.ord <= i.indnkeyatts AND " KEPLA_USER_SCHEMA("n") " ORDER BY i.indexrelid, k.ord)"},
    {"SPACES",
     "(SELECT " KEPLA_NAME("spcname") " AS sname FROM pg_catalog.pg_tablespace "
     "WHERE spcname <> 'pg_global' ORDER BY 1)"},
    {"VIEWS",
     "(SELECT " KEPLA_NAME("c.relname") " AS viewname, " KEPLA_NAME("n.nspname") " AS creator, "
     // The text as typed while the view is the one KEPLA made (view_ddl.h),
     // else the server's.
     "(CASE WHEN starts_with(d.description, h.head) THEN substr(d.description, length(h.head) + 1) "
     "ELSE pg_catalog.pg_get_viewdef(c.oid, true) END)::text AS viewtext "
     "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
     "LEFT JOIN LATERAL (SELECT '" KEPLA_VIEW_TEXT_MARK "' || " KEPLA_VIEW_DIGEST("r") " || ':' AS head "
     "FROM pg_catalog.pg_rewrite r WHERE r.ev_class = c.oid AND r.rulename = '_RETURN') h ON true "
     "LEFT JOIN pg_catalog.pg_description d ON d.objoid = c.oid "
     "AND d.classoid = 'pg_catalog.pg_class'::regclass AND d.objsubid = 0 "
     "WHERE c.relkind IN ('v', 'm') AND " KEPLA_USER_SCHEMA("n") " "
     "ORDER BY n.nspname <> current_user, n.nspname, c.relname)"},
    // The user's sequences are those of the schema of the user's name;
    // SEQ is Oracle's short name of USER_SEQUENCES.
    {"USER_SEQUENCES",
     "(SELECT " KEPLA_SEQUENCE_COLUMNS KEPLA_SEQUENCE_FROM "WHERE n.nspname = current_user ORDER BY 1)"},
    {"SEQ", "(SELECT " KEPLA_SEQUENCE_COLUMNS KEPLA_SEQUENCE_FROM "WHERE n.nspname = current_user ORDER BY 1)"},
    // Every sequence the user may use, of any schema the user may reach.
    {"ALL_SEQUENCES",
     "(SELECT " KEPLA_NAME("n.nspname") " AS sequence_owner, " KEPLA_SEQUENCE_COLUMNS KEPLA_SEQUENCE_FROM
     "WHERE " KEPLA_USER_SCHEMA("n") " AND has_schema_privilege(n.oid, 'USAGE') "
     "AND (CASE WHEN c.relkind = 'S' THEN has_sequence_privilege(c.oid, 'SELECT, USAGE, UPDATE') END) "
     "ORDER BY 1, 2)"},
    // PostgreSQL has no synonyms: the views of them (the Synonyms screen
    // reads ALL_SYNONYMS) are empty, with the columns the embedded engine's
    // have; SYN is USER_SYNONYMS' short name.
    {"ALL_SYNONYMS",
     "(SELECT NULL::varchar(30) AS owner, NULL::varchar(30) AS synonym_name, "
     "NULL::varchar(30) AS table_owner, NULL::varchar(30) AS table_name, "
     "NULL::varchar(128) AS db_link WHERE false)"},
    {"USER_SYNONYMS", KEPLA_USER_SYNONYMS},
    {"SYN", KEPLA_USER_SYNONYMS},
    // The tablespaces (but pg_global, the cluster's own) with their owner,
    // directory (empty for the cluster's default ones) and size, where the
    // role may read it; ALL_TABLES the tables with the tablespace that holds
    // them (the database's default where none is named).
    {"DBA_TABLESPACES",
     "(SELECT " KEPLA_NAME("t.spcname") " AS tablespace_name, "
     KEPLA_NAME("pg_catalog.pg_get_userbyid(t.spcowner)") " AS owner, "
     "pg_catalog.pg_tablespace_location(t.oid)::varchar(255) AS location, "
     "(CASE WHEN t.oid = d.dattablespace OR pg_catalog.has_tablespace_privilege(t.oid, 'CREATE') "
     "OR pg_catalog.pg_has_role('pg_read_all_stats', 'MEMBER') "
     "THEN pg_catalog.pg_tablespace_size(t.oid)::numeric END) AS bytes "
     "FROM pg_catalog.pg_tablespace t CROSS JOIN (SELECT dattablespace FROM pg_catalog.pg_database "
     "WHERE datname = pg_catalog.current_database()) d WHERE t.spcname <> 'pg_global' ORDER BY 1)"},
    {"ALL_TABLES",
     "(SELECT " KEPLA_NAME("n.nspname") " AS owner, " KEPLA_NAME("c.relname") " AS table_name, "
     KEPLA_NAME("s.spcname") " AS tablespace_name "
     "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
     "JOIN pg_catalog.pg_tablespace s ON s.oid = (CASE WHEN c.reltablespace = 0 THEN "
     "(SELECT dattablespace FROM pg_catalog.pg_database WHERE datname = pg_catalog.current_database()) "
     "ELSE c.reltablespace END) "
     "WHERE c.relkind IN ('r', 'p') AND " KEPLA_USER_SCHEMA("n") " ORDER BY 1, 2)"},
};

#undef KEPLA_SEQUENCE_COLUMNS
#undef KEPLA_SEQUENCE_FROM
#undef KEPLA_NAME
#undef KEPLA_SHOWN
#undef KEPLA_USER_SCHEMA
#undef KEPLA_USER_SYNONYMS

}  // namespace

const char* dictionary_query(std::string_view name) {
  for (const Entry& e : kDictionary)
    if (e.name == name) return e.query;
  return nullptr;
}

}  // namespace kepla::engine::postgres
