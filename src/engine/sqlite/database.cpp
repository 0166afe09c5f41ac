#include "engine/sqlite/database.h"

#include "engine/sqlite/date_text.h"
#include "engine/sqlite/native_error.h"
#include "engine/sqlite/dialect_functions.h"
#include "engine/sqlite/oracle_functions.h"

namespace kepla::engine::sqlite {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// kepla_rowid(file, rowid): the 18-character ROWID text of a row.
void rowid_text(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  std::int64_t rowid = sqlite3_value_int64(argv[1]);
  auto file = static_cast<std::uint16_t>(sqlite3_value_int(argv[0]));
  std::string text = format_rowid(address_of(rowid, file));
  sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// kepla_rowid_key(file, text): the SQLite rowid a ROWID text names when it
// belongs to that file; NULL otherwise (matches no row).
void rowid_key(sqlite3_context* context, int, sqlite3_value** argv) {
  const unsigned char* text = sqlite3_value_text(argv[1]);
  if (!text) {
    sqlite3_result_null(context);
    return;
  }
  auto address = parse_rowid(reinterpret_cast<const char*>(text));
  if (!address || address->file != sqlite3_value_int(argv[0])) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_int64(context, rowid_of(*address));
}

void current_user(sqlite3_context* context, int, sqlite3_value**) {
  auto* database = static_cast<Database*>(sqlite3_user_data(context));
  sqlite3_result_text(context, database->user().c_str(), -1, SQLITE_TRANSIENT);
}

constexpr const char* kEngineTables = R"sql(
CREATE TABLE kepla_users(
  userid INTEGER PRIMARY KEY,
  username CHAR(30) COLLATE RTRIM NOT NULL UNIQUE,
  password TEXT NOT NULL,
  connectauth CHAR(1) NOT NULL DEFAULT 'N',
  resourceauth CHAR(1) NOT NULL DEFAULT 'N',
  dbaauth CHAR(1) NOT NULL DEFAULT 'N',
  created DATE NOT NULL DEFAULT (datetime('now', 'localtime')),
  tablespace CHAR(30) COLLATE RTRIM NOT NULL DEFAULT 'SYSTEM',
  tempspace CHAR(30) COLLATE RTRIM NOT NULL DEFAULT 'SYSTEM');
CREATE TABLE kepla_spaces(sname CHAR(30) COLLATE RTRIM PRIMARY KEY);
CREATE TABLE kepla_objects(
  objid INTEGER PRIMARY KEY,
  owner CHAR(30) COLLATE RTRIM NOT NULL,
  name CHAR(30) COLLATE RTRIM NOT NULL,
  type CHAR(5) COLLATE RTRIM NOT NULL,
  space CHAR(30) COLLATE RTRIM,
  table_objid INTEGER,
  uniqueness CHAR(10) COLLATE RTRIM,
  rowid_file INTEGER,
  viewtext LONG TEXT,
  created DATE NOT NULL DEFAULT (datetime('now', 'localtime')),
  UNIQUE(owner, name));
CREATE TABLE kepla_index_columns(
  objid INTEGER NOT NULL,
  position INTEGER NOT NULL,
  colname CHAR(30) COLLATE RTRIM NOT NULL,
  iorder CHAR(4) COLLATE RTRIM NOT NULL,
  PRIMARY KEY(objid, position));
CREATE VIEW kepla_dict_sysuserlist AS
  SELECT userid AS USERID, username AS USERNAME, created AS TIMESTAMP,
         connectauth AS CONNECTAUTH, dbaauth AS DBAAUTH, resourceauth AS RESOURCEAUTH,
         tablespace AS TABLESPACE, tempspace AS TEMPSPACE
  FROM kepla_users
  WHERE connectauth = 'Y' OR resourceauth = 'Y' OR dbaauth = 'Y'
  ORDER BY username;
CREATE VIEW kepla_dict_table_audit AS
  SELECT owner AS CREATOR, name AS TNAME, type AS TABLETYPE
  FROM kepla_objects WHERE type IN ('TABLE', 'VIEW')
  ORDER BY owner, name;
CREATE VIEW kepla_dict_sysindexes AS
  SELECT t.name AS TNAME, i.name AS INAME, i.owner AS ICREATOR, t.owner AS CREATOR,
         c.colname AS COLNAMES, c.iorder AS IORDER, i.uniqueness AS INDEXTYPE,
         c.position AS COLNO
  FROM kepla_objects AS i
  JOIN kepla_index_columns AS c ON c.objid = i.objid
  JOIN kepla_objects AS t ON t.objid = i.table_objid
  WHERE i.type = 'INDEX'
  ORDER BY i.objid, c.position;
CREATE VIEW kepla_dict_spaces AS SELECT sname AS SNAME FROM kepla_spaces ORDER BY sname;
CREATE VIEW kepla_dict_views AS
  SELECT name AS VIEWNAME, owner AS CREATOR, viewtext AS VIEWTEXT
  FROM kepla_objects WHERE type = 'VIEW'
  ORDER BY owner <> kepla_user(), owner, name;
INSERT INTO kepla_spaces VALUES ('SYSTEM'), ('USERS');
)sql";

// Sequences and synonyms, and their dictionary views; a file made before
// they existed gets them at its next logon, so every statement is
// idempotent. USER_ views show the user's own; ALL_ views what the user
// may reach: the own, public synonyms, and everything for a DBA. The views
// of the space definitions and of the tables in them came later, in the same
// way.
constexpr const char* kSequenceAndSynonymTables = R"sql(
CREATE TABLE IF NOT EXISTS kepla_sequences(
  owner CHAR(30) COLLATE RTRIM NOT NULL,
  name CHAR(30) COLLATE RTRIM NOT NULL,
  min_value NUMBER NOT NULL,
  max_value NUMBER NOT NULL,
  increment_by NUMBER NOT NULL,
  cycle_flag CHAR(1) NOT NULL,
  order_flag CHAR(1) NOT NULL,
  cache_size NUMBER NOT NULL,
  last_number NUMBER NOT NULL,
  exhausted INTEGER NOT NULL DEFAULT 0,
  created DATE NOT NULL DEFAULT (datetime('now', 'localtime')),
  PRIMARY KEY(owner, name));
CREATE TABLE IF NOT EXISTS kepla_synonyms(
  owner CHAR(30) COLLATE RTRIM NOT NULL,
  name CHAR(30) COLLATE RTRIM NOT NULL,
  table_owner CHAR(30) COLLATE RTRIM NOT NULL,
  table_name CHAR(30) COLLATE RTRIM NOT NULL,
  created DATE NOT NULL DEFAULT (datetime('now', 'localtime')),
  PRIMARY KEY(owner, name));
CREATE VIEW IF NOT EXISTS kepla_dict_user_sequences AS
  SELECT name AS SEQUENCE_NAME, min_value AS MIN_VALUE, max_value AS MAX_VALUE,
         increment_by AS INCREMENT_BY, cycle_flag AS CYCLE_FLAG, order_flag AS ORDER_FLAG,
         cache_size AS CACHE_SIZE, last_number AS LAST_NUMBER
  FROM kepla_sequences WHERE owner = kepla_user()
  ORDER BY name;
CREATE VIEW IF NOT EXISTS kepla_dict_all_sequences AS
  SELECT owner AS SEQUENCE_OWNER, name AS SEQUENCE_NAME, min_value AS MIN_VALUE,
         max_value AS MAX_VALUE, increment_by AS INCREMENT_BY, cycle_flag AS CYCLE_FLAG,
         order_flag AS ORDER_FLAG, cache_size AS CACHE_SIZE, last_number AS LAST_NUMBER
  FROM kepla_sequences
  WHERE owner = kepla_user()
     OR EXISTS (SELECT 1 FROM kepla_users WHERE username = kepla_user() AND dbaauth = 'Y')
  ORDER BY owner, name;
CREATE VIEW IF NOT EXISTS kepla_dict_user_synonyms AS
  SELECT name AS SYNONYM_NAME, table_owner AS TABLE_OWNER, table_name AS TABLE_NAME,
         CAST(NULL AS CHAR(128)) AS DB_LINK
  FROM kepla_synonyms WHERE owner = kepla_user()
  ORDER BY name;
CREATE VIEW IF NOT EXISTS kepla_dict_all_synonyms AS
  SELECT owner AS OWNER, name AS SYNONYM_NAME, table_owner AS TABLE_OWNER,
         table_name AS TABLE_NAME, CAST(NULL AS CHAR(128)) AS DB_LINK
  FROM kepla_synonyms
  WHERE owner = kepla_user() OR owner = 'PUBLIC'
     OR EXISTS (SELECT 1 FROM kepla_users WHERE username = kepla_user() AND dbaauth = 'Y')
  ORDER BY owner, name;
CREATE VIEW IF NOT EXISTS kepla_dict_dba_tablespaces AS
  SELECT sname AS TABLESPACE_NAME, CAST('SYSTEM' AS CHAR(30)) AS OWNER,
         CAST(NULL AS CHAR(255)) AS LOCATION, CAST(NULL AS NUMBER) AS BYTES
  FROM kepla_spaces ORDER BY sname;
CREATE VIEW IF NOT EXISTS kepla_dict_all_tables AS
  SELECT owner AS OWNER, name AS TABLE_NAME, space AS TABLESPACE_NAME
  FROM kepla_objects WHERE type = 'TABLE'
  ORDER BY owner, name;
)sql";

// The rights generation: one number that every change of any user's rights
// advances, so that a statement checked at one generation knows at its next
// execute whether to check again. Added to an earlier file at its next
// logon, so the statements are idempotent.
constexpr const char* kRightsGeneration = R"sql(
CREATE TABLE IF NOT EXISTS kepla_rights_generation(generation INTEGER NOT NULL);
INSERT INTO kepla_rights_generation SELECT 0
  WHERE NOT EXISTS (SELECT 1 FROM kepla_rights_generation);
)sql";

}  // namespace

Database::~Database() {
  if (db_) sqlite3_close_v2(db_);
}

Error Database::open(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return oracle_error(db_, rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Double-quoted texts are names, never strings: an unknown column must
  // fail, not turn into a literal.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr);
  for (const int failed :
       {sqlite3_create_function(db_, "kepla_rowid", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                rowid_text, nullptr, nullptr),
        sqlite3_create_function(db_, "kepla_rowid_key", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                nullptr, rowid_key, nullptr, nullptr),
        sqlite3_create_function(db_, "kepla_user", 0, SQLITE_UTF8, this, current_user, nullptr,
                                nullptr)})
    if (failed != SQLITE_OK) return oracle_error(db_, failed);
  if (const int failed = register_date_functions(db_)) return oracle_error(db_, failed);
  if (const int failed = register_oracle_functions(db_)) return oracle_error(db_, failed);
  if (const int failed = register_dialect_functions(db_)) return oracle_error(db_, failed);
  // A file made here gets 64 KB pages (set before the journal mode, which
  // fixes the page size of a new file): a COUNT over a large table reads
  // its pages with a sixteenth of the reads that 4 KB pages take, with no
  // memory map, so the file's pages never count as the program's resident
  // memory. An existing file keeps its page size (this is a no-op there).
  if (Error e = exec("PRAGMA page_size=65536")) return e;
  if (Error e = exec("PRAGMA journal_mode=WAL")) return e;
  if (Error e = exec("PRAGMA synchronous=FULL")) return e;
  // With 64 KB pages SQLite's default checkpoint of 1000 pages would let
  // the journal grow to 64 MB; 64 pages keep it at the 4 MB it was.
  if (Error e = exec("PRAGMA wal_autocheckpoint=64")) return e;
  // LIKE tells cases apart, as Oracle's does.
  if (Error e = exec("PRAGMA case_sensitive_like=ON")) return e;
  return exec("PRAGMA foreign_keys=OFF");
}

Error Database::exec(const char* sql) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return oracle_error(db_, rc);
  return {};
}

bool Database::initialised() {
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'kepla_users'", -1, &st, nullptr) ==
      SQLITE_OK)
    found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}

Error Database::create_engine_tables() {
  if (Error e = exec(kEngineTables)) return e;
  return add_later_tables();
}

bool Database::has_later_tables() {
  sqlite3_stmt* st = nullptr;
  bool found = false;
  // The last object of each step the later tables grew by.
  if (sqlite3_prepare_v2(db_,
                         "SELECT count(*) = 3 FROM sqlite_schema WHERE name IN "
                         "('kepla_dict_all_synonyms', 'kepla_rights_generation', 'kepla_dict_all_tables')",
                         -1, &st, nullptr) == SQLITE_OK)
    found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return found;
}

Error Database::add_later_tables() {
  if (Error e = exec(kSequenceAndSynonymTables)) return e;
  return exec(kRightsGeneration);
}

std::string quote_name(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string quote_text(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace kepla::engine::sqlite
