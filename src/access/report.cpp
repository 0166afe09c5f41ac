/*
 * Prints the access layer's records as readable text by following their next pointers from the
 * heads of the pool, logon and cursor chains. The three functions at the end walk an outer chain
 * and hand each record to a helper, which prints one section and, for pool blocks and cursors,
 * goes on through the lists hanging from that record. Small helpers at the top turn pointers and
 * unterminated fields into something printf can take. The records are only read, and the chains
 * must stay unchanged while a report runs.
 */
#include "access/report.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "access/logon.h"
#include "access/pool.h"
#include "access/state.h"

namespace kepla::access {

namespace {

// Sizes of the original records, printed in the section headers.
constexpr int kBlockRecordHeaderSize = 20;
// These sizes are fixed figures for the headers and are not taken from sizeof, so adding a field
// to a record does not change them.
constexpr int kFreeRangeHeaderSize = 10;
constexpr int kLogonHeaderSize = 34;
constexpr int kCursorHeaderSize = 44;
constexpr int kColumnHeaderSize = 22;
constexpr int kBindHeaderSize = 16;

// An address as the C library prints "%p" ("0x55d0c3a2b2a0", "(nil)" for
// none), with at least min_digits hexadecimal digits ("%5.5p").
std::string address(const void* pointer, int min_digits = 1) {
  // The pointer becomes an integer because the digit count is given to a number format.
  auto value = reinterpret_cast<std::uintptr_t>(pointer);
  // Null leaves here before any padding, so min_digits has no effect on "(nil)".
  if (value == 0) return "(nil)";
  char text[32];
  // The star takes min_digits as the zero-padded width: 0x1a2 with 5 gives 0x001a2, while a longer
  // address keeps all its digits.
  std::snprintf(text, sizeof text, "0x%0*" PRIxPTR, min_digits, value);
  return text;
}

// Serves addresses that were worked out as integers, such as the end of a free range, so that they
// print in the same form as real pointers.
std::string address_value(std::uintptr_t value, int min_digits) {
  return address(reinterpret_cast<const void*>(value), min_digits);
}

// A field's text up to its first zero byte, at most the field's size.
std::string_view field_text(const void* field, std::size_t size) {
  // A missing or empty field ends here, so memchr is not given a null pointer.
  if (!field || size == 0) return {};
  const char* bytes = static_cast<const char*>(field);
  // The search is limited to size bytes, since the fields need not hold a zero byte at all.
  const char* end = static_cast<const char*>(std::memchr(bytes, '\0', size));
  // A 5-byte field holding A, B, zero, C, D gives a view of length 2; without a zero byte the view
  // covers all 5.
  return std::string_view(bytes, end ? static_cast<std::size_t>(end - bytes) : size);
}

// The format must hold exactly one "%.*s" and no other conversion. The length goes in as the
// precision, which keeps fprintf from reading past a view that has no terminator.
void print_text(std::FILE* out, const char* format, std::string_view text) {
  std::fprintf(out, format, static_cast<int>(text.size()), text.data());
}

// The number is the block's place in the chain as counted by the caller; the block does not store
// it. The block's own fields come first, then one section for each range on its free list.
void report_block(std::FILE* out, const PoolBlock* block, int number) {
  std::fprintf(out, "\n==================================================");
  std::fprintf(out, "\n       Memory Block [%d]  (Size %d)", number, kBlockRecordHeaderSize);
  std::fprintf(out, "\n       ------------------------------");
  std::fprintf(out, "\n Block Pointer : %s", address(block, 5).c_str());
  std::fprintf(out, "\n Memory Pointer: %s", address(block->data, 5).c_str());
  // Sizes are filled with zeros to five digits, so 1024 prints as 01024 and larger values are not
  // cut.
  std::fprintf(out, "\n Memory Size   : %5.5zu", block->size);
  std::fprintf(out, "\n Memory Availbl: %5.5zu", block->available);
  std::fprintf(out, "\n First Free ptr: %s", address(block->first_free, 5).c_str());
  std::fprintf(out, "\n Last Free ptr : %s", address(block->last_free, 5).c_str());
  std::fprintf(out, "\n Next Block    : %s\n", address(block->next, 5).c_str());
  // Free ranges are numbered from 1 again in each block.
  int f = 1;
  for (const FreeRange* range = block->first_free; range; range = range->next, ++f) {
    auto start = reinterpret_cast<std::uintptr_t>(range->address);
    std::fprintf(out, "\n       Free Memory Block [%d]  (Size %d)", f, kFreeRangeHeaderSize);
    std::fprintf(out, "\n       -----------------------------------");
    std::fprintf(out, "\n Free Mem Ptr  : %s", address(range, 5).c_str());
    // End is the address just past the range: a start of 0x1000 and a size of 16 give 0x01010. A
    // range of size 0 shows the same address twice.
    std::fprintf(out, "\n Memory Pointer: %s    End: %s", address(range->address, 5).c_str(),
                 address_value(start + range->size, 5).c_str());
    std::fprintf(out, "\n Memory Free   : %5.5zu", range->size);
    std::fprintf(out, "\n Next Free     : %s\n", address(range->next, 5).c_str());
  }
}

// Both data areas and the error text appear as addresses only; the user id is the one field whose
// content is printed.
void report_logon(std::FILE* out, const LdaBlock* logon, int number) {
  std::fprintf(out, "\n==================================================");
  std::fprintf(out, "\n       LDA Block [%d]  (Size %d)", number, kLogonHeaderSize);
  std::fprintf(out, "\n       ----------------------------");
  std::fprintf(out, "\n LDA Block       : %s              ", address(logon).c_str());
  std::fprintf(out, "\n Logon Data Area : %s              ", address(logon->logon_area).c_str());
  std::fprintf(out, "\n Header Data Area: %s              ", address(logon->host_area).c_str());
  print_text(out, "\n User Id         : %.*s              ",
             field_text(logon->user_id, logon->user_id_length));
  // Only the length of the password reaches the output. It is counted up to the first zero byte,
  // so it can be smaller than the Password Size printed below, which is the stored length.
  std::string mask(field_text(logon->password, logon->password_length).size(), '*');
  print_text(out, "\n Password        : %.*s              ", mask);
  std::fprintf(out, "\n Error Message   : %s              ", address(logon->error_text).c_str());
  std::fprintf(out, "\n Userid Size     : %zu              ", logon->user_id_length);
  std::fprintf(out, "\n Password Size   : %zu              ", logon->password_length);
  std::fprintf(out, "\n Eror Number     : %" PRId32 "              ", logon->error_number);
  std::fprintf(out, "\n Next LDA        : %s              ", address(logon->next).c_str());
}

// A column record has no link back to its cursor, so the cursor's number is passed in for the
// heading.
void report_column(std::FILE* out, const ColumnBlock* column, std::int32_t cursor_number) {
  std::fprintf(out, "\n Data Column %" PRId32 " for Cursor %" PRId32 "  (Size %3.3d)",
               column->position, cursor_number, kColumnHeaderSize);
  std::fprintf(out, "\n ------------------------------------------");
  std::fprintf(out, "\n Column Address: %s", address(column).c_str());
  std::fprintf(out, "\n DataLength    : %zu", column->data_length);
  std::fprintf(out, "\n Fetch Length  : %" PRId32, column->fetch_length);
  std::fprintf(out, "\n Data Type     : %" PRId32, column->type);
  std::fprintf(out, "\n Return Length : %" PRId32, column->return_length);
  std::fprintf(out, "\n Buffer Length : %zu", column->buffer_length);
  std::fprintf(out, "\n Buffer Address: %s", address(column->buffer).c_str());
  std::fprintf(out, "\n Last Read     : %zu", column->last_read);
  std::fprintf(out, "\n Next Column   : %s", address(column->next).c_str());
  // The buffer holds the slots of all rows of a fetch one after another, and this prints from the
  // first slot to the first zero byte or the buffer's end. The type code is not consulted, so
  // binary data comes out as raw bytes.
  print_text(out, "\n Buffer        : %.*s\n", field_text(column->buffer, column->buffer_length));
}

// Bind records carry no position, so the heading names only the cursor and the areas can be told
// apart by address and order.
void report_bind(std::FILE* out, const BindBlock* bind, std::int32_t cursor_number) {
  std::fprintf(out, "\n Bind Data Area for Cursor %" PRId32 "  (Size %3.3d)", cursor_number,
               kBindHeaderSize);
  std::fprintf(out, "\n -----------------------------------------");
  std::fprintf(out, "\n Bind Area Add.: %s", address(bind).c_str());
  std::fprintf(out, "\n Buffer Length : %zu", bind->buffer_length);
  std::fprintf(out, "\n # Rows        : %zu", bind->rows);
  std::fprintf(out, "\n Data Type     : %" PRId32, bind->type);
  std::fprintf(out, "\n Data Length   : %zu", bind->data_length);
  std::fprintf(out, "\n Buffer Address: %s", address(bind->buffer).c_str());
  std::fprintf(out, "\n Next Bind Area: %s", address(bind->next).c_str());
  // A placeholder that is still unbound has a buffer length of 0 and gives an empty text here.
  print_text(out, "\n Buffer        : %.*s", field_text(bind->buffer, bind->buffer_length));
}

// Prints the cursor's own fields, then its columns, then its bind areas. After a failed execution
// the number is -99, and the headings of the columns and bind areas repeat it.
void report_cursor(std::FILE* out, const CursorBlock* cursor) {
  std::fprintf(out, "\n ========================================================");
  std::fprintf(out, "\n  Cursor %" PRId32 " (Size %3.3d)", cursor->number, kCursorHeaderSize);
  std::fprintf(out, "\n  --------------------");
  std::fprintf(out, "\n Cursor Address: %s", address(cursor).c_str());
  print_text(out, "\n Cursor Name   : %.*s", field_text(cursor->name, cursor->name_length));
  std::fprintf(out, "\n # of Bind Cols: %zu", cursor->bind_count);
  std::fprintf(out, "\n # of Cols     : %zu", cursor->column_count);
  std::fprintf(out, "\n # Rows        : %zu", cursor->rows_per_fetch);
  std::fprintf(out, "\n 1st Data Col  : %s", address(cursor->first_column).c_str());
  std::fprintf(out, "\n 1st Bind Area : %s", address(cursor->first_bind).c_str());
  std::fprintf(out, "\n Next Cursor   : %s\n", address(cursor->next).c_str());
  for (const ColumnBlock* column = cursor->first_column; column; column = column->next) {
    report_column(out, column, cursor->number);
  }
  for (const BindBlock* bind = cursor->first_bind; bind; bind = bind->next) {
    report_bind(out, bind, cursor->number);
  }
}

}  // namespace

void report_memory_blocks(std::FILE* out) {
  const PoolBlock* block = pool_first_block();
  if (!block) return;
  // Block numbers start at 1 and follow the order of the chain.
  for (int b = 1; block; block = block->next, ++b) report_block(out, block, b);
  std::fprintf(out,
               "\n\n *************************** End Of Report ****************************"
               "\n\n\n\n\n\n\n\n\n\n\n");
}

void report_logon_blocks(std::FILE* out) {
  int n = 1;
  // The walk starts at the first logon and not at the current one, so logons that are not in use
  // are listed too.
  for (const LdaBlock* logon = state().first_logon; logon; logon = logon->next, ++n) {
    report_logon(out, logon, n);
  }
}

void report_cursors(std::FILE* out) {
  for (const CursorBlock* cursor = state().first_cursor; cursor; cursor = cursor->next) {
    report_cursor(out, cursor);
  }
  std::fprintf(out,
               "\n\n *************************** END OF REPORT ******************\n\n\n\n\n\n\n\n");
}

}  // namespace kepla::access
