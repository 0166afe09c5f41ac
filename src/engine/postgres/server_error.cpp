#include "engine/postgres/server_error.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "engine/errors.h"
#include "engine/postgres/pseudo_sql.h"

namespace kepla::engine::postgres {

namespace {

struct StateCode {
  std::string_view state;  // a full SQLSTATE, or its first characters ("08")
  int code;
  std::string_view about = {};  // when given: only for messages with these words
  // The object the server names in double quotes fills the Oracle message's
  // %s (in capitals, as Oracle shows a name PostgreSQL keeps in lower case).
  bool names_object = false;
  // Oracle's own words for this case where they are not the code's usual
  // message (%s: the object).
  std::string_view wording = {};
  std::string_view feature = {};  // ORA-00439: the feature it names
  // The server's own reason follows Oracle's message, in parentheses.
  bool reason = false;
};

// SQLSTATE -> Oracle error number. Entries are tried in order: full codes
// with the words of the message first, then full codes, then classes.
constexpr StateCode kStates[] = {
    {"42704", kSpaceNotFound, "tablespace"},
    {.state = "42710", .code = kSpaceExists, .about = "tablespace", .names_object = true},
    {"55000", kSpaceNotEmpty, "is not empty"},
    // A tablespace's directory that is missing, not empty, not absolute or
    // not the server's to write.
    {.state = "58P01", .code = kDatafileError, .reason = true},
    {.state = "55000", .code = kDatafileError, .about = "directory", .reason = true},
    {.state = "42P17", .code = kDatafileError, .about = "location", .reason = true},
    {.state = "42501", .code = kDatafileError, .about = "directory", .reason = true},
    {"42704", kIndexNotFound, "index"},
    {"42704", kInvalidDatatype, "type"},
    {"42704", kUserNotFound, "role"},
    {"55000", kCurrvalNotDefined, "currval of sequence", true},
    {"2200H", kSequenceExhausted, "minimum value of sequence", true,
     "sequence %s.NEXTVAL goes below MINVALUE and cannot be instantiated"},
    {"2200H", kSequenceExhausted, "maximum value of sequence", true},
    {"42P01", kSequenceNotFound, "sequence \""},
    {"42809", kSequenceNotFound, "is not a sequence"},
    {"23505", kDuplicateKeys, "could not create unique index"},
    // Two sessions making the same role at once: the loser meets the
    // catalog's own unique index.
    {"23505", kUserConflict, "pg_authid_rolname_index"},
    {"23505", kUniqueViolated},
    {"23502", kNotNull},
    {"22001", kValueTooLarge},
    {"22003", kPrecision},
    {"22012", kDivisorIsZero},
    {"2201F", kDivisorIsZero, "zero raised to a negative power"},
    {"2201F", kArgumentRange},
    {"22023", kArgumentRange, "invalid value for parameter"},
    {"22023", kArgumentRange, "character number must be positive"},
    {.state = "54000", .code = kFeatureNotEnabled, .about = "null character not permitted", .feature = "the null character in a text"},
    {"54000", kArgumentRange, "requested character"},
    {"22P02", kConnectByLoop, kConnectByLoopWords},
    // The markers failure_sql fails with: the Oracle code inside a bad
    // integer.
    {"22P02", kNonNumeric, "\"ORA-01858\""},
    {"22P02", kDateFormat, "\"ORA-01861\""},
    {"22P02", kNotValidMonth, "\"ORA-01843\""},
    {"22P02", kNotValidDay, "\"ORA-01846\""},
    {"22P02", kDayOfMonth, "\"ORA-01847\""},
    {"22P02", kYearRange, "\"ORA-01841\""},
    {"22P02", kHour12Range, "\"ORA-01849\""},
    {"22P02", kHour24Range, "\"ORA-01850\""},
    {"22P02", kMinuteRange, "\"ORA-01851\""},
    {"22P02", kSecondRange, "\"ORA-01852\""},
    {"22P02", kInvalidRowid, "\"ORA-01410\""},
    {"22P02", kPictureEnds, "\"ORA-01830\""},
    {"22P02", kInputTooShort, "\"ORA-01840\""},
    {"22P02", kMeridianRequired, "\"ORA-01855\""},
    {"22P02", kInvalidNumber},
    // make_timestamp of a day the month lacks.
    {"22008", kDayOfMonth, "date field value out of range"},
    {"22007", kDateFormat},
    {"22008", kDateFormat},
    {"21000", kSingleRowSubquery},
    {"42501", kInsufficientPrivileges},
    // A change on a hot standby (or in a read-only transaction).
    {"25006", kReadOnlyDatabase},
    // A view that PostgreSQL cannot change through (a join, a group, an
    // expression column).
    {"55000", kViewNotUpdatable, "view"},
    {"0A000", kViewNotUpdatable, "of view"},
    // Oracle drops a table under its views, which then have errors until it
    // is back; PostgreSQL keeps the views' tables.
    {.state = "2BP01", .code = kFeatureNotEnabled, .feature = "dropping what views depend on (drop the views first)"},
    {"42P01", kTableNotFound},
    // No schema of the user's own to create in: Oracle's user without
    // RESOURCE.
    {"3F000", kInsufficientPrivileges, "no schema has been selected to create in"},
    {"3F000", kTableNotFound},
    {"42809", kTableNotFound},
    {"42703", kInvalidColumnName},
    {"42883", kInconsistentTypes},
    {"42702", kColumnAmbiguous},
    {"42803", kNotGroupBy},
    {"42804", kInconsistentTypes},
    {"42P18", kInconsistentTypes},
    {"42P08", kInconsistentTypes},
    {"42601", kInvalidSql},
    {"42P07", kNameInUse},
    {"42P06", kNameInUse},
    {"42710", kUserConflict, "role \""},
    {"42710", kNameInUse},
    {"42701", kDuplicateColumn},
    {"42704", kTableNotFound},
    {"42602", kInvalidCharacter},
    {"42622", kIdentifierTooLong},
    {"42611", kInvalidDatatype},
    {"42P02", kBadBindPosition},
    {"34000", kFetchOutOfSequence},
    {"57014", kCancelled},
    {"40P01", kDeadlock},
    {"55P03", kResourceBusy},
    {"53100", kDiskFull},
    {"28P01", kLogonDenied},
    {"28000", kLogonDenied},
    {"3D000", kUnknownService},
    {"08", kConnectionLost},
    {"57P", kConnectionLost},
};

const StateCode* find_state(std::string_view state, std::string_view message) {
  for (const StateCode& s : kStates)
    if (s.state == state && !s.about.empty() && message.find(s.about) != std::string_view::npos) return &s;
  for (const StateCode& s : kStates)
    if (s.state == state && s.about.empty()) return &s;
  for (const StateCode& s : kStates)
    if (s.state.size() < 5 && state.substr(0, s.state.size()) == s.state) return &s;
  return nullptr;
}

int oracle_code(std::string_view state, std::string_view message) {
  const StateCode* s = find_state(state, message);
  return s ? s->code : 0;
}

// The first name message quotes ("s1"), as Oracle shows it; empty when
// there is none.
std::string quoted_object(std::string_view message) {
  const std::size_t open = message.find('"');
  const std::size_t close = open == std::string_view::npos ? open : message.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  std::string name(message.substr(open + 1, close - open - 1));
  bool lower = true;
  for (char c : name) lower = lower && !std::isupper(static_cast<unsigned char>(c));
  if (lower)
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// libpq's message without its "ERROR:  " prefix and trailing new lines.
std::string first_line(std::string_view message) {
  std::size_t end = message.find('\n');
  std::string line(message.substr(0, end));
  for (std::string_view prefix : {"ERROR:  ", "FATAL:  ", "connection to server "})
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
  return line;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::string failure_sql(int code, std::string_view type) {
  char marker[16];
  std::snprintf(marker, sizeof marker, "ORA-%05d", code);
  return std::string("(('") + marker + "' || left(current_setting('server_version'), 0))::int::text::" +
         std::string(type) + ")";
}

Error error_for_state(std::string_view sqlstate, std::string_view message) {
  const StateCode* s = find_state(sqlstate, message);
  if (!s) return make_error(kInternal, std::string(sqlstate) + " " + first_line(message));
  if (s->code == kFeatureNotEnabled) return make_error(s->code, std::string(s->feature));
  if (s->reason) return Error{s->code, oracle_message(s->code) + " (" + first_line(message) + ")"};
  if (!s->names_object) return make_error(s->code);
  const std::string name = quoted_object(message);
  if (s->wording.empty()) return make_error(s->code, name);
  // "ORA-08004: " and the case's own words.
  const std::string prefix = oracle_message(s->code).substr(0, std::string_view("ORA-00000: ").size());
  const std::size_t slot = s->wording.find("%s");
  return Error{s->code,
               prefix + std::string(s->wording.substr(0, slot)) + name + std::string(s->wording.substr(slot + 2))};
}

Error server_error(PGconn* conn, const PGresult* res) {
  if (PQstatus(conn) == CONNECTION_BAD) return make_error(kConnectionLost);
  const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  const char* message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn);
  if (state == nullptr) return make_error(kInternal, first_line(message ? message : ""));
  if (std::string_view(state) == "23505" && oracle_code(state, message ? message : "") == kUniqueViolated) {
    const char* schema = PQresultErrorField(res, PG_DIAG_SCHEMA_NAME);
    const char* constraint = PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME);
    std::string owner = schema ? schema : "", name = constraint ? constraint : "";
    for (std::string* s : {&owner, &name})
      for (char& c : *s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return make_error(kUniqueViolated, owner, name);
  }
  return error_for_state(state, message ? message : "");
}

namespace {

// What libpq says of a logon that failed, and the Oracle error for it. The
// first entry whose words the message holds decides; an error "with the
// reason" gets libpq's reason in brackets.
struct LogonCause {
  std::string_view words;
  int code;
  bool with_reason;
};

constexpr LogonCause kLogonCauses[] = {
    {"authentication failed", kLogonDenied, false},
    {"no password supplied", kLogonDenied, false},
    {"not permitted to log in", kNoConnect, false},
    {"permission denied for database", kNoConnect, false},
    {"root certificate file", kCertificateFile, true},
    {"certificate", kCertificateInvalid, true},
    {"SSL", kSslFailure, true},
    {"timeout expired", kConnectTimeout, true},
    {"could not translate host name", kHostNotFound, true},
    {"Connection refused", kNoListener, true},
    {"No such file or directory", kNoListener, true},  // no server on the socket
    {"invalid", kUnknownService, true},
    {"missing", kUnknownService, true},
    {"URI", kUnknownService, true},
};

// libpq's reason: the first line of its message from what follows
// "failed: " (the server's address before it is the URI's own).
std::string logon_reason(std::string_view message) {
  std::string line = first_line(message);
  const std::size_t failed = line.find("failed: ");
  if (failed != std::string::npos) line.erase(0, failed + std::string_view("failed: ").size());
  for (std::string_view prefix : {"FATAL:  ", "ERROR:  "})
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
  return line;
}

}  // namespace

Error logon_error(std::string_view message) {
  if (contains(message, "role") && contains(message, "does not exist")) return make_error(kLogonDenied);
  if (contains(message, "database") && contains(message, "does not exist")) return make_error(kUnknownDatabase);
  const LogonCause* cause = nullptr;
  for (const LogonCause& c : kLogonCauses)
    if (!cause && contains(message, c.words)) cause = &c;
  const int code = cause ? cause->code : kNoListener;
  if (cause && !cause->with_reason) return make_error(code);
  return Error{code, oracle_message(code) + " (" + logon_reason(message) + ")"};
}

}  // namespace kepla::engine::postgres
