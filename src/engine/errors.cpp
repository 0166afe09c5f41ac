/*
 * Turns an error number into the text a caller sees: a prefix with the number, then the wording
 * found in a fixed table, with up to two caller-supplied parts put into its slots. Both forms of
 * make_error go through oracle_message, which drops the sign, searches the table, and joins the
 * results of prefix and fill. A number the table does not hold still yields a text, so building an
 * error never fails for want of a wording. The only shared state is the constant table, so the
 * calls need no order among themselves.
 */
#include "engine/errors.h"

#include <cstdio>
#include <string_view>

namespace kepla::engine {

namespace {

// One row of the table: a number and the pattern that fill expands for it. Adding a message takes
// only a new row, as the lookup reads the rows one by one and relies on no sorting.
struct Message {
  // Compared with a number whose sign has been dropped, so a negative value here would never
  // match.
  int code;
  // A view of a string literal, which lives as long as the program, so the row owns nothing and
  // the table can be constexpr.
  std::string_view text;
};

// %s marks a slot filled from the caller's parts.
constexpr Message kMessages[] = {
    {kUniqueViolated, "unique constraint (%s.%s) violated"},
    {kResourceBusy, "resource busy and acquire with NOWAIT specified"},
    {kFeatureNotEnabled, "feature not enabled: %s"},
    {kInternal, "internal error code, arguments: [%s]"},
    {kInvalidSql, "invalid SQL statement"},
    {kInvalidDatatype, "invalid datatype"},
    {kMissingLeftParen, "missing left parenthesis"},
    {kMissingRightParen, "missing right parenthesis"},
    {kLengthTooLong, "specified length too long for its datatype"},
    {kInvalidCharacter, "invalid character"},
    {kMissingSelect, "missing SELECT keyword"},
    {kFromNotFound, "FROM keyword not found where expected"},
    {kMissingInto, "missing INTO keyword"},
    {kMissingValues, "missing VALUES keyword"},
    {kMissingSet, "missing SET keyword"},
    {kMissingComma, "missing comma"},
    {kIndexNotFound, "specified index does not exist"},
    {kColumnCountMismatch, "not enough values"},
    {kTooManyValues, "too many values"},
    {kDuplicateColumn, "duplicate column name"},
    {kSpaceNotFound, "space definition '%s' does not exist"},
    {kSpaceExists, "tablespace '%s' already exists"},
    {kSpaceNotEmpty, "tablespace not empty, use INCLUDING CONTENTS option"},
    {kSystemSpace, "cannot drop system tablespace"},
    {kMissingDatafile, "missing DATAFILE/TEMPFILE clause"},
    {kDatafileError, "error in creating database file"},
    {kNotGroupBy, "not a GROUP BY expression"},
    {kInvalidPrivilege, "missing or invalid privilege"},
    {kNoRowidHere, "cannot select ROWID from view with DISTINCT, GROUP BY, etc."},
    {kDuplicateKeys, "cannot CREATE UNIQUE INDEX; duplicate keys found"},
    {kTooManyObjects, "maximum number of objects reached in space %s"},
    {kPrecisionRange, "numeric precision specifier is out of range (1 to 38)"},
    {kViewNotUpdatable, "data manipulation operation not legal on this view"},
    {kInvalidTableName, "invalid table name"},
    {kInvalidColumnName, "invalid column name"},
    {kMissingKeyword, "missing keyword"},
    {kColumnAmbiguous, "column ambiguously defined"},
    {kMissingOption, "missing or invalid option"},
    {kNotProperlyEnded, "SQL command not properly ended"},
    {kMissingExpression, "missing expression"},
    {kTableNotFound, "table or view does not exist"},
    {kNameInUse, "name is already used by an existing object"},
    {kIdentifierTooLong, "identifier is too long"},
    {kMissingPassword, "missing or invalid password(s)"},
    {kFetchOutOfSequence, "fetch out of sequence"},
    {kVariableNotBound, "not all variables bound"},
    {kNotConnected, "not logged on"},
    {kCancelled, "user requested cancel of current operation"},
    {kLogonDenied, "invalid username/password; logon denied"},
    {kInsufficientPrivileges, "insufficient privileges"},
    {kDatabaseUnavailable, "ORACLE not available"},
    {kBadBindPosition, "illegal variable name/number"},
    {kBadBindName, "invalid host/bind variable name"},
    {kNoConnect, "user %s lacks CONNECT privilege; logon denied"},
    {kNotNull, "mandatory (NOT NULL) column is missing or NULL during insert"},
    {kValueTooLarge, "inserted value too large for column"},
    {kNoDataFound, "no data found"},
    {kPrecision, "value larger than specified precision allows for this column"},
    {kFileCorrupt, "ORACLE data block corrupted (file # %s, block # %s)"},
    {kDiskFull, "unable to extend table %s"},
    {kInvalidNumber, "invalid number"},
    {kDateFormat, "literal does not match format string"},
    {kDivisorIsZero, "divisor is equal to zero"},
    {kInconsistentTypes, "inconsistent datatypes"},
    {kInvalidRelationalOperator, "invalid relational operator"},
    {kGroupFunctionNotAllowed, "group function is not allowed here"},
    {kNotSingleGroup, "not a single-group group function"},
    {kArgumentCount, "invalid number of arguments"},
    {kDatePlusDate, "date + date not allowed"},
    {kIllegalLong, "illegal use of LONG datatype"},
    {kOuterJoinedToEachOther, "two tables cannot be outer-joined to each other"},
    {kOuterJoinedToOne, "a table may be outer joined to at most one other table"},
    {kConnectByLoop, "CONNECT BY loop in user data"},
    {kJoinWithConnectBy, "cannot have join with CONNECT BY"},
    {kOuterJoinOnePredicate, "a predicate may reference only one outer-joined table"},
    {kOuterJoinInOr, "outer join operator (+) not allowed in operand of OR or IN"},
    {kZeroLength, "zero-length columns are not allowed"},
    {kScaleRange, "numeric scale specifier is out of range (-84 to 127)"},
    {kOneLongColumn, "a table may contain only one column of type LONG"},
    {kOrderByPosition, "ORDER BY item must be the number of a SELECT-list expression"},
    {kNotSelectedExpression, "not a SELECTed expression"},
    {kConnectByRequired, "CONNECT BY clause required in this query block"},
    {kResultColumnCount, "query block has incorrect number of result columns"},
    {kSetDatatypes, "expression must have same datatype as corresponding expression"},
    {kViewHasErrors, "view \"%s.%s\" has errors"},
    {kUserNotFound, "user '%s' does not exist"},
    {kUserConflict, "user name '%s' conflicts with another user or role name"},
    {kSynonymInvalid, "synonym translation is no longer valid"},
    {kPublicSynonymNotFound, "public synonym to be dropped does not exist"},
    {kPrivateSynonymNotFound, "private synonym to be dropped does not exist"},
    {kSynonymSameAsObject, "cannot create a synonym with same name as object"},
    {kSynonymLoop, "looping chain of synonyms"},
    {kSequenceNotHere, "sequence not allowed here"},
    {kDuplicateMaxValue, "duplicate or conflicting MAXVALUE specifications"},
    {kDuplicateMinValue, "duplicate or conflicting MINVALUE specifications"},
    {kDuplicateCycle, "duplicate or conflicting CYCLE specifications"},
    {kDuplicateCache, "duplicate or conflicting CACHE specifications"},
    {kDuplicateOrder, "duplicate or conflicting ORDER specifications"},
    {kDuplicateIncrement, "duplicate INCREMENT BY specifications"},
    {kDuplicateStart, "duplicate START WITH specifications"},
    {kSequenceNumberNotHere, "sequence number not allowed here"},
    {kSequenceNotFound, "sequence does not exist"},
    {kIncrementZero, "INCREMENT must be a non-zero integer"},
    {kSequenceParameterTooBig, "sequence parameter %s exceeds maximum size allowed"},
    {kMinNotBelowMax, "MINVALUE must be less than MAXVALUE"},
    {kIncrementTooBig, "INCREMENT must be less than MAXVALUE minus MINVALUE"},
    {kStartBelowMin, "START WITH cannot be less than MINVALUE"},
    {kStartAboveMax, "START WITH cannot be more than MAXVALUE"},
    {kCacheTooSmall, "the number of values to CACHE must be greater than 1"},
    {kCacheTooBig, "number to CACHE must be less than one cycle"},
    {kCurrvalNotDefined, "sequence %s.CURRVAL is not yet defined in this session"},
    {kSequenceExhausted, "sequence %s.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
    {kNotEnoughArguments, "not enough arguments for function"},
    {kInvalidRowid, "invalid ROWID"},
    {kNumericOverflow, "numeric overflow"},
    {kArgumentRange, "argument '%s' is out of range"},
    {kInvalidNumberFormat, "invalid number format model"},
    {kFormatCodeTwice, "format code appears twice"},
    {kHour24Meridian, "'HH24' precludes use of meridian indicator"},
    {kNotInputFormat, "format code cannot appear in date input format"},
    {kDateFormatUnknown, "date format not recognized"},
    {kPictureEnds, "date format picture ends before converting entire input string"},
    {kInputTooShort, "input value not long enough for date format"},
    {kYearRange, "(full) year must be between -4713 and +9999, and not be 0"},
    {kNotValidMonth, "not a valid month"},
    {kNotValidDay, "not a valid day of the week"},
    {kDayOfMonth, "day of month must be between 1 and last day of month"},
    {kDayOfYear, "day of year must be between 1 and 365 (366 for leap year)"},
    {kHour12Range, "hour must be between 1 and 12"},
    {kHour24Range, "hour must be between 0 and 23"},
    {kMinuteRange, "minutes must be between 0 and 59"},
    {kSecondRange, "seconds must be between 0 and 59"},
    {kJulianRange, "julian date must be between 1 and 5373484"},
    {kMeridianRequired, "AM/A.M. or PM/P.M. required"},
    {kNonNumeric, "a non-numeric character was found where a numeric was expected"},
    {kUserenvParameter, "invalid USERENV parameter"},
    {kDeadlock, "deadlock detected while waiting for resource"},
    {kSingleRowSubquery, "single-row subquery returns more than one row"},
    {kConnectionLost, "end-of-file on communication channel"},
    {kServerNotConnected, "not connected to ORACLE"},
    {kUnknownService, "TNS:could not resolve service name"},
    {kNoListener, "TNS:no listener"},
    {kReadOnlyDatabase, "database open for read-only access"},
    {kUnknownDatabase, "TNS:listener does not currently know of service requested in connect descriptor"},
    {kConnectTimeout, "TNS:Connect timeout occurred"},
    {kHostNotFound, "TNS:Connect failed because target host or object does not exist"},
    {kSslFailure, "Fatal SSL error"},
    {kCertificateFile, "failure to open file"},
    {kCertificateInvalid, "Certificate validation failure"},
};

// Copies pattern to the result from left to right, replacing the first %s by part1 and the second
// by part2. With "A" and "B", "unique constraint (%s.%s) violated" becomes "unique constraint
// (A.B) violated". With both empty, the first slot takes away "(", the dot is copied and then
// taken away by the second slot, which also drops the blank and skips ")", leaving "unique
// constraint violated".
std::string fill(std::string_view pattern, const std::string& part1, const std::string& part2) {
  std::string out;
  // Pointers to the caller's strings, not copies; they are used only during this call.
  const std::string* parts[] = {&part1, &part2};
  // Counts the slots met so far, empty ones included, so an empty part1 does not move part2 into
  // the first slot.
  int next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The bound is tested before the next character is read, so a "%" at the very end is copied as
    // it stands. So is a "%" before anything but "s": there is no escape such as "%%".
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      // The test keeps the index within the two-element array; a third or later slot would repeat
      // part2.
      const std::string& part = next < 2 ? *parts[next] : part2;
      ++next;
      if (part.empty()) {
        // Leave the slot out with a quote or bracket around it and a dot or
        // blank before it, so "user '%s' does not exist" reads "user does
        // not exist" and "(%s.%s)" collapses cleanly.
        if (!out.empty() && (out.back() == '\'' || out.back() == '(' || out.back() == '.'))
          out.pop_back();
        // Looks at the character just after the two of "%s"; the bound matters for patterns that
        // end with the slot.
        if (i + 2 < pattern.size() && (pattern[i + 2] == '\'' || pattern[i + 2] == ')')) {
          // The blank before the opening mark goes too, because the text after the closing mark
          // brings its own. For "user '%s' does not exist", out is "user " here and becomes
          // "user", and " does not exist" follows with a single blank.
          if (!out.empty() && out.back() == ' ') out.pop_back();
          // Moves from "%" onto the closing mark; the loop's own increment then steps past it, so
          // the mark is not copied.
          i += 2;
        } else {
          // Moves onto the "s", which the loop's increment then passes; what follows the slot,
          // such as the dot between two slots, is copied as usual.
          ++i;
        }
        continue;
      }
      // The part goes straight to out and is not scanned again, so a "%s" inside a caller's name
      // stays as it is and takes up no slot.
      out += part;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

// Pads the number with zeros to at least five digits: 942 gives "ORA-00942: ". A longer number
// keeps all its digits. The result ends with the blank that separates it from the message.
std::string prefix(long long code) {
  char text[32];  // room for any code with its blank
  // The format reads a long long, which is why the parameter has that type. Even 19 digits with
  // "ORA-", the colon, the blank and the closing zero byte take 26 bytes, so nothing is cut off.
  std::snprintf(text, sizeof text, "ORA-%05lld: ", code);
  return text;
}

}  // namespace

// Accepts the number with either sign, so -942 and 942 give the same text. An empty part means its
// slot is left out as fill describes, and parts given for a pattern without slots are ignored.
std::string oracle_message(int code, const std::string& part1, const std::string& part2) {
  // Widening comes before the negation: negating INT_MIN as an int would overflow, while as a long
  // long it gives 2147483648.
  const long long number = code < 0 ? -static_cast<long long>(code) : code;  // INT_MIN too
  // A linear search that stops at the first match, so of two rows with the same code only the
  // earlier would be used.
  for (const Message& m : kMessages)
    if (m.code == number) return prefix(number) + fill(m.text, part1, part2);
  // Reached when no row matches; the number appears twice, padded in the prefix and plain in the
  // sentence, and the parts are not used.
  return prefix(number) + "Message " + std::to_string(number) + " not found";
}

// Passes two empty strings, so a quoted slot disappears together with its quotes.
std::string oracle_message(int code) { return oracle_message(code, {}, {}); }

// The code is stored as given; the sign is dropped only in the text. Code 0 gives an Error that
// tests as false, which callers read as success, whatever its text says.
Error make_error(int code) { return Error{code, oracle_message(code)}; }

// For messages that name an object or a value. The parts are copied into the text, so the Error
// does not depend on the caller's strings afterwards.
Error make_error(int code, const std::string& part1, const std::string& part2) {
  return Error{code, oracle_message(code, part1, part2)};
}

}  // namespace kepla::engine
