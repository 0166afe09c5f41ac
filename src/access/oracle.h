// The client-library interface: the ora_* calls through which the access
// layer reaches the database server. The layer owns the areas and passes
// them to every call; the library fills them.
//
// Areas (byte offsets):
//   logon area (64 bytes) and host area (256 bytes), one pair per logon;
//   cursor area (64 bytes), one per cursor.
//   bytes 0-1   (both kinds, int16, host order) return code of the last call
//               on that area: 0 success; positive a warning, 4 when no more
//               rows came; negative an error, the Oracle error number
//               negated; -303 after a describe or item-name request for a
//               position past the last select-list item.
//   cursor area bytes 2-3   statement kind of the parsed statement, 4 for a
//                           query
//   cursor area bytes 4-7   rows processed so far (int32)
//   cursor area bytes 16-19 cursor number: not 0 while the cursor is open,
//                           and its first byte never 0 nor 0x20 (the access
//                           layer reads those as a closed cursor)
//   cursor area bytes 18-31 address of the last row fetched, laid out so
//                           that the access layer's O_ROWID format
//                           "%6.6lX%2.2lX.%2.2X%2.2X.%4.4X" over (uint32 at
//                           18, uint32 at 26, byte at 24, uint16 at 30,
//                           uint16 at 22, all little-endian) prints the
//                           18-character ROWID text the server accepts back.
//                           Bytes 18-19 overlap the cursor number; the
//                           library keeps bytes 16-17 as the cursor's own.
//
// Values cross this interface in Oracle's external forms: character data
// (type 1) blank-padded to the slot; numbers (type 6) in the variable-length
// internal form (a count byte, then the exponent and digit bytes); dates
// (type 12) in 7 bytes; long data (type 8) up to the slot; row addresses
// (described type 11) as 18 characters. A NULL of any type fills its slot
// with blanks.
//
// Type codes passed to define and bind: 1 character, 6 variable-length
// number, 8 long, 12 date. Codes returned by describe: 1 character, 2 number,
// 8 long, 11 row address, 12 date.
//
// Sizes and counts are 32-bit: lists longer than 2-byte fields allow must
// work. "None" arguments are null pointers.
//
// Areas never opened, already closed, or whose logon has ended are told
// apart from open ones: a call on such a cursor area stores -1001 ("invalid
// cursor") in it, one on such a logon area -1012 ("not logged on"); the
// calls never crash on them. A null area is ignored.
#pragma once

#include <cstdint>

namespace kepla::oracle {

inline constexpr int kLogonAreaSize = 64;
inline constexpr int kHostAreaSize = 256;
inline constexpr int kCursorAreaSize = 64;

inline constexpr int kTypeCharacter = 1;
inline constexpr int kTypeNumber = 2;
inline constexpr int kTypeVarNum = 6;
inline constexpr int kTypeLong = 8;
inline constexpr int kTypeRowId = 11;
inline constexpr int kTypeDate = 12;

inline constexpr int kStatementQuery = 4;
inline constexpr int kEndOfRows = 4;
inline constexpr int kPastLastItem = -303;

// Reading the fixed fields of an area.
std::int16_t area_return_code(const std::uint8_t* area);
std::int16_t area_statement_kind(const std::uint8_t* cursor_area);
std::int32_t area_rows_processed(const std::uint8_t* cursor_area);

// Log on as user/password (lengths in bytes; the texts need no zero byte).
// The database is chosen by the environment (KEPLA_DATABASE). Sets the
// logon area's return code.
void ora_log_on(std::uint8_t* logon_area, const char* user, int user_length,
                const char* password, int password_length, int mode);
void ora_log_on_with_host_area(std::uint8_t* logon_area, std::uint8_t* host_area,
                               const char* user, int user_length, const char* password,
                               int password_length, int mode);

// Each sets the logon area's return code. Logging off commits, as in
// Oracle, and closes the logon's cursors; when that commit fails the logon
// stays open.
void ora_log_off(std::uint8_t* logon_area);
void ora_commit(std::uint8_t* logon_area);
void ora_rollback(std::uint8_t* logon_area);
void ora_autocommit_on(std::uint8_t* logon_area);
void ora_autocommit_off(std::uint8_t* logon_area);
void ora_break(std::uint8_t* logon_area);

// While a call on the logon works, call progress now and then (every so
// many steps of the server's work); null stops the calls. progress may call
// ora_break on the logon, and the call at work then fails with -1013; it
// must not throw. Sets the logon area's return code.
void ora_progress(std::uint8_t* logon_area, void (*progress)());

// True when the database of the logged-on area refuses every change (a
// read-only standby); false for an area not logged on. Sets no return code.
bool ora_read_only(const std::uint8_t* logon_area);

// Oracle's message for a return code ("ORA-00942: table or view does not
// exist"), at most 70 characters, written at the start of the 70-byte
// buffer and followed by a zero byte when shorter.
void ora_error_text(int code, char* buffer70);

// The message of the last call on area (a logon or cursor area), as
// ora_error_text writes it: the one that call's failure carried, with its
// names filled in ("ORA-00001: unique constraint (SCOTT.PK_EMP) violated"),
// or else ora_error_text's for the area's return code.
void ora_area_error_text(const std::uint8_t* area, char* buffer70);

// Open a cursor on a logged-on logon area. The other arguments are passed
// as -1, -1, 1, -1, -1.
void ora_open_cursor(std::uint8_t* cursor_area, std::uint8_t* logon_area, int a, int b, int c,
                     int d, int e);

// Parse a statement (length bytes of text); sets the statement kind.
void ora_parse(std::uint8_t* cursor_area, const char* text, int length);

// Run the parsed statement once, or for rows bound rows (array binds: slot i
// of every bound buffer is row i), from slot offset on; a query runs once.
// Rows processed: the rows changed, summed over the rows run. A value that
// is no valid number or date stops the run with -1722 or -18nn.
void ora_execute(std::uint8_t* cursor_area);
void ora_execute_n(std::uint8_t* cursor_area, int rows, int offset);

// Fetch the next row, or up to rows rows: row i lands in slot i of every
// defined buffer; rows processed grows by the rows delivered; the return
// code is 4 when fewer rows than asked came (the slots after them are left
// alone), and 4 again with nothing delivered after the end. -1002 when no
// query has been executed since the parse or the last cancel.
void ora_fetch(std::uint8_t* cursor_area);
void ora_fetch_n(std::uint8_t* cursor_area, int rows);

void ora_cancel(std::uint8_t* cursor_area);
void ora_close_cursor(std::uint8_t* cursor_area);

// Describe select-list item position (from 1). Any place may be null.
// max_size: CHAR n gives n, NUMBER 22, DATE 7, ROWID 18, LONG 0.
// fetched_size: the item's length in the last row fetched (the bytes its
// defined slot received, 0 for NULL). return_code: 0, 1405 when that value
// was NULL, 1406 when it was cut to the slot.
// name/name_length: on entry the buffer and its size; on exit the length
// written; the rest of the buffer is blank-padded.
// On -303 (a position outside the select list) no place is written.
void ora_describe(std::uint8_t* cursor_area, int position, std::int32_t* max_size,
                  std::int32_t* fetched_size, std::int16_t* return_code, std::int16_t* type,
                  char* name, std::int32_t* name_length, std::int32_t* display_size);

// The name of select-list item position into name (size *name_length on
// entry, length written on exit, the rest blank-padded). Places may be
// null; -303 for a position outside the select list.
void ora_item_name(std::uint8_t* cursor_area, int position, void* unused1, void* unused2,
                   char* name, std::int32_t* name_length);

// Define the output buffer of item position: slots of slot_width bytes of
// the given type. mode is passed as 2; the rest as null (not used). The
// buffer must stay valid until the next parse. Numbers are blank-padded
// after their form; character data cut to the slot. -1007 for a position
// outside the select list, -932 for a type not listed above.
void ora_define(std::uint8_t* cursor_area, int position, std::uint8_t* buffer,
                std::int32_t slot_width, int type, int mode, std::int16_t* indicator,
                std::int32_t* return_length, std::int16_t* return_code);

// Bind placeholder number placeholder (":1" is 1; with named placeholders
// the n-th in order of appearance) to buffer slots of slot_width bytes of
// the given type. Character values end at the slot or at a zero byte.
// scale is passed as -1, indicator null, format_length -1, then 0, 0 (not
// used). The buffer must stay valid until the next parse. An empty
// character value, a number or date slot of blanks, and the empty date
// (month and day 0) are NULL. -1036 for a placeholder the statement does
// not have.
void ora_bind_by_number(std::uint8_t* cursor_area, int placeholder, std::uint8_t* buffer,
                        std::int32_t slot_width, int type, int scale, std::int16_t* indicator,
                        std::int32_t format_length, int format_type, int unused);

}  // namespace kepla::oracle
