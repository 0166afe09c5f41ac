// Oracle error numbers and their messages, as every driver reports them.
// It only names errors; which failure gets which number is each driver's
// business (the SQLite driver decides that in sqlite/native_error.cpp).
#pragma once

#include <string>

#include "engine/driver.h"

namespace kepla::engine {

// Error numbers the engine reports (positive, as Oracle numbers them).
inline constexpr int kUniqueViolated = 1;
// The numbers are written without the leading zeros that messages show: in C++ 00054 would be an
// octal literal with the value 44, and 00942 would not compile.
inline constexpr int kResourceBusy = 54;
inline constexpr int kInvalidSql = 900;
inline constexpr int kInvalidTableName = 903;
inline constexpr int kInvalidColumnName = 904;
inline constexpr int kMissingExpression = 936;
// The list is in no numeric order (936 stands before 905), so search for the value as well as the
// name before adding a constant. Two names for one number would compile here, but could not both
// be case labels of one switch.
inline constexpr int kMissingKeyword = 905;
inline constexpr int kColumnAmbiguous = 918;
inline constexpr int kMissingOption = 922;
inline constexpr int kNotProperlyEnded = 933;
inline constexpr int kTableNotFound = 942;
inline constexpr int kNameInUse = 955;
inline constexpr int kMissingPassword = 988;
inline constexpr int kFetchOutOfSequence = 1002;
inline constexpr int kVariableNotBound = 1008;
inline constexpr int kCancelled = 1013;
inline constexpr int kLogonDenied = 1017;
inline constexpr int kInsufficientPrivileges = 1031;
inline constexpr int kNoConnect = 1045;
inline constexpr int kNotConnected = 1012;
inline constexpr int kIdentifierTooLong = 972;
inline constexpr int kValueTooLarge = 1401;
// The PostgreSQL character functions turn an empty text into NULL, so the result of SUBSTR('abc',
// 2, 0) breaks a NOT NULL column instead of being stored as an empty text.
inline constexpr int kNotNull = 1400;
inline constexpr int kNoDataFound = 1403;
// For a value that NUMBER can hold but its column cannot, such as 12345 for NUMBER(4). A value
// beyond NUMBER itself is kNumericOverflow.
inline constexpr int kPrecision = 1438;
inline constexpr int kInvalidNumber = 1722;
inline constexpr int kUserNotFound = 1918;
inline constexpr int kUserConflict = 1920;
inline constexpr int kBadBindPosition = 1036;
inline constexpr int kBadBindName = 1745;
inline constexpr int kInternal = 600;
inline constexpr int kDatabaseUnavailable = 1034;
inline constexpr int kFileCorrupt = 1578;
inline constexpr int kDiskFull = 1653;
// CHR(0) passes the literal range check in the PostgreSQL rendering and is sent as chr(0), so it
// is the server that refuses it, not the renderer.
inline constexpr int kFeatureNotEnabled = 439;
inline constexpr int kInvalidCharacter = 911;
inline constexpr int kMissingSelect = 928;
inline constexpr int kFromNotFound = 923;
inline constexpr int kMissingInto = 925;
inline constexpr int kMissingValues = 926;
inline constexpr int kMissingSet = 927;
inline constexpr int kMissingComma = 917;
inline constexpr int kIndexNotFound = 1418;
inline constexpr int kMissingLeftParen = 906;
inline constexpr int kMissingRightParen = 907;
inline constexpr int kInvalidDatatype = 902;
inline constexpr int kDuplicateColumn = 957;
inline constexpr int kLengthTooLong = 910;
inline constexpr int kNotGroupBy = 979;
inline constexpr int kColumnCountMismatch = 947;
inline constexpr int kTooManyValues = 913;
inline constexpr int kInvalidPrivilege = 990;
inline constexpr int kSpaceNotFound = 959;
inline constexpr int kSpaceExists = 1543;
inline constexpr int kSpaceNotEmpty = 1549;
inline constexpr int kSystemSpace = 1550;
inline constexpr int kMissingDatafile = 2199;
inline constexpr int kDatafileError = 1119;
inline constexpr int kPrecisionRange = 1727;
inline constexpr int kViewNotUpdatable = 1732;
inline constexpr int kNoRowidHere = 1446;
// For duplicates already in the table when a unique index is created; a new row that repeats a key
// of an existing index is kUniqueViolated.
inline constexpr int kDuplicateKeys = 1452;
inline constexpr int kTooManyObjects = 1658;
inline constexpr int kDateFormat = 1861;
// MOD does not lead here: its PostgreSQL rendering returns the first argument for a zero divisor,
// so MOD(7, 0) is 7.
inline constexpr int kDivisorIsZero = 1476;
inline constexpr int kInconsistentTypes = 932;
inline constexpr int kInvalidRelationalOperator = 920;
inline constexpr int kGroupFunctionNotAllowed = 934;
inline constexpr int kNotSingleGroup = 937;
inline constexpr int kArgumentCount = 909;
inline constexpr int kDatePlusDate = 975;
inline constexpr int kIllegalLong = 997;
inline constexpr int kOuterJoinedToEachOther = 1416;
inline constexpr int kOuterJoinedToOne = 1417;
inline constexpr int kConnectByLoop = 1436;
inline constexpr int kJoinWithConnectBy = 1437;
inline constexpr int kOuterJoinOnePredicate = 1468;
inline constexpr int kOuterJoinInOr = 1719;
inline constexpr int kZeroLength = 1723;
inline constexpr int kScaleRange = 1728;
inline constexpr int kOneLongColumn = 1754;
inline constexpr int kOrderByPosition = 1785;
inline constexpr int kNotSelectedExpression = 1791;
inline constexpr int kConnectByRequired = 1788;
inline constexpr int kResultColumnCount = 1789;
inline constexpr int kSetDatatypes = 1790;
inline constexpr int kNonNumeric = 1858;
inline constexpr int kViewHasErrors = 4063;
inline constexpr int kSynonymInvalid = 980;
inline constexpr int kPublicSynonymNotFound = 1432;
inline constexpr int kPrivateSynonymNotFound = 1434;
inline constexpr int kSynonymSameAsObject = 1471;
inline constexpr int kSynonymLoop = 1775;
inline constexpr int kSequenceNotHere = 2201;
inline constexpr int kDuplicateMaxValue = 2278;
inline constexpr int kDuplicateMinValue = 2279;
inline constexpr int kDuplicateCycle = 2280;
inline constexpr int kDuplicateCache = 2281;
inline constexpr int kDuplicateOrder = 2282;
inline constexpr int kDuplicateIncrement = 2284;
inline constexpr int kDuplicateStart = 2285;
inline constexpr int kSequenceNumberNotHere = 2287;
inline constexpr int kSequenceNotFound = 2289;
inline constexpr int kIncrementZero = 4002;
inline constexpr int kSequenceParameterTooBig = 4003;
inline constexpr int kMinNotBelowMax = 4004;
inline constexpr int kIncrementTooBig = 4005;
inline constexpr int kStartBelowMin = 4006;
inline constexpr int kStartAboveMax = 4008;
inline constexpr int kCacheTooSmall = 4010;
inline constexpr int kCacheTooBig = 4013;
inline constexpr int kCurrvalNotDefined = 8002;
inline constexpr int kSequenceExhausted = 8004;
// Function arguments, and the date and number format models.
inline constexpr int kNotEnoughArguments = 938;
inline constexpr int kInvalidRowid = 1410;
// Only the upper end of the range is an error. literal_range puts 1E126 at position 1 + 126 = 127,
// an overflow, while 9.9E125 stays at 126 and is kept; 9E-131 gets 1 - 131 = -130 and counts as
// zero. number_in_range raises nothing itself: it returns no value, for NaN and infinities too,
// and its caller has to choose the error.
inline constexpr int kNumericOverflow = 1426;
// The PostgreSQL CHR sets this while rendering for a literal below 0, above 1114111 or from 55296
// to 57343 (the surrogates), puts NULL in the SQL, and keeps an error set earlier. Codes that are
// not literals can be checked only by the server.
inline constexpr int kArgumentRange = 1428;
inline constexpr int kInvalidNumberFormat = 1481;
inline constexpr int kFormatCodeTwice = 1810;
inline constexpr int kHour24Meridian = 1818;
inline constexpr int kNotInputFormat = 1820;
inline constexpr int kDateFormatUnknown = 1821;
inline constexpr int kPictureEnds = 1830;
inline constexpr int kInputTooShort = 1840;
inline constexpr int kYearRange = 1841;
inline constexpr int kNotValidMonth = 1843;
inline constexpr int kNotValidDay = 1846;
inline constexpr int kDayOfMonth = 1847;
inline constexpr int kDayOfYear = 1848;
inline constexpr int kHour12Range = 1849;
inline constexpr int kHour24Range = 1850;
inline constexpr int kMinuteRange = 1851;
inline constexpr int kSecondRange = 1852;
inline constexpr int kJulianRange = 1854;
inline constexpr int kMeridianRequired = 1855;
// USERENV drops blanks and ignores case before it compares, so ' session id ' is accepted as
// SESSIONID. A parameter that is not written out as a literal is refused before this check.
inline constexpr int kUserenvParameter = 2003;
inline constexpr int kDeadlock = 60;
inline constexpr int kSingleRowSubquery = 1427;
// The connection broke during a call; kServerNotConnected is for calls made when it is already
// gone.
inline constexpr int kConnectionLost = 3113;
inline constexpr int kServerNotConnected = 3114;
inline constexpr int kUnknownService = 12154;
inline constexpr int kNoListener = 12541;
inline constexpr int kReadOnlyDatabase = 16000;
inline constexpr int kUnknownDatabase = 12514;
inline constexpr int kConnectTimeout = 12170;
inline constexpr int kHostNotFound = 12545;
inline constexpr int kSslFailure = 28860;
inline constexpr int kCertificateFile = 28759;
inline constexpr int kCertificateInvalid = 29024;

// "ORA-00942: table or view does not exist" for 942. A number without a
// message of its own gets "ORA-nnnnn: " and a general text. Messages whose
// Oracle text has a %s slot get the parts given in parts, in order; a slot
// without a part is left out with its quotes or brackets.
std::string oracle_message(int code);
// part1 has no default, so oracle_message(942) can only mean the overload above, and a call with
// one part comes here with part2 empty. Both parts are strings, so swapping them compiles and puts
// each into the other's slot.
std::string oracle_message(int code, const std::string& part1, const std::string& part2 = {});

// make_error (driver.h) with the parts of oracle_message.
Error make_error(int code, const std::string& part1, const std::string& part2 = {});

}  // namespace kepla::engine
