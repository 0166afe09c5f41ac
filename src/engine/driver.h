// The driver interface: what a database server offers the client library
// (src/engine/client/, which answers the ora_* calls). The embedded engine
// (src/engine/sqlite/) implements it over SQLite; the PostgreSQL driver
// (src/engine/postgres/) over libpq.
//
// A driver speaks the Oracle-version-6 dialect: it receives statement texts
// exactly as the client library got them, enforces the logged-on user's
// rights, and reports failures as Oracle error numbers with Oracle's
// messages. It knows nothing of cursor areas, byte forms or O_ functions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/rowid.h"

namespace kepla::engine {

// The outcome of a driver call: code 0 is success; otherwise the positive
// Oracle error number (942) and its full message ("ORA-00942: table or view
// does not exist"). A returned Error must be looked at: a driver call
// whose failure is dropped leaves the caller acting on a change or a row
// that never happened.
struct [[nodiscard]] Error {
  int code = 0;
  std::string text;
  explicit operator bool() const { return code != 0; }
};

Error make_error(int code);  // the code with its Oracle message (engine/errors)

// The largest placeholder number a statement may use (see
// Statement::placeholders()).
inline constexpr int kMaxPlaceholderNumber = 0x7FFFFFFF;

// The number of a placeholder written as digits after the colon ("3" and
// "03" are 3); -1 when written is not all digits or is a number past
// kMaxPlaceholderNumber. Never throws.
int placeholder_number(std::string_view written);

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// An exact decimal number as a server with exact numerics delivers it:
// an optional "-", digits, and optionally "." and more digits (no
// exponent, no blanks). It may hold more than 15 significant digits; the
// client library keeps up to 38 of them in Oracle's number forms.
struct Decimal {
  std::string text;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// One value of a row or of a bind: NULL, an exact integer, a number with 15
// significant digits, a text (CHAR, LONG, and ROWID as its 18 characters),
// a date, or an exact decimal (delivered by drivers whose server keeps one;
// the embedded engine never delivers it).
using Cell = std::variant<std::monostate, std::int64_t, double, std::string, DateTime, Decimal>;

// A select-list item as described.
struct ColumnInfo {
  std::string name;       // as Oracle shows it: upper case column name, or
                          // the expression text ("COUNT(ROWID)")
  int type = 1;           // 1 CHAR, 2 NUMBER, 8 LONG, 11 ROWID, 12 DATE
  std::int32_t size = 0;  // CHAR n, NUMBER 22, DATE 7, ROWID 18, LONG 0
  int precision = 0;      // NUMBER(p,s); 0 when not given
  int scale = 0;
  bool nullable = true;
};

struct Row {
  std::vector<Cell> cells;  // one per select-list item
  bool has_address = false; // true when the row comes from one table or view
  RowAddress address;       // its ROWID
};

// A view's ROWIDs, as the row browser reads a table or view (every driver):
//   SELECT ROWID FROM o ORDER BY ROWID
//   SELECT ROWID FROM o WHERE ROWID > :1 ORDER BY ROWID
//   SELECT ROWID FROM o WHERE ROWID >= :1 [AND ROWID < :2] ORDER BY ROWID
//   SELECT * FROM o WHERE ROWID = :1
//   SELECT ROWID FROM o [WHERE ROWID <|<= :1 [AND ROWID > :2]] ORDER BY ROWID DESC
// On a table these are what they say (the last, the table's ROWIDs from
// the last one, or the bound, down). A view refuses the last form with
// ORA-00439: its snapshot is read forward only. On a view, the first form takes a
// snapshot of the view's rows in the order its query gives them (the
// logon's snapshot of that view from then on, in place of any earlier
// one; a driver may keep one snapshot a logon, so that taking one drops
// another view's, and may end a snapshot at the rows read so far once no
// statement of these forms is open) and gives their positions there as
// ROWIDs, ascending, each once;
// the bounded forms give the positions of the view's current snapshot
// from the bound on (a ROWID of no position of it bounds no row; with no
// snapshot of the view held, they take one first); the last gives the row
// at such a position, or no row past the snapshot's end. A position's row
// is read again where the driver can tell it from the view's base table (a
// row deleted, or changed out of the view, is then no row, as a deleted
// table row is); otherwise it is the row as the snapshot took it. So a
// view read by ROWID ranges costs about what a table does. Such a ROWID
// means nothing to any other statement; other ROWIDs of a view (in other
// queries) are the driver's own.
//
// A parsed statement of one connection. Must not outlive its connection.
class Statement {
 public:
  virtual ~Statement() = default;

  // Statement kind: 4 for a query (SELECT); other codes for the rest.
  virtual int kind() const = 0;

  // Number of distinct placeholders.
  virtual int placeholder_count() const = 0;

  // The numbers by which the placeholders are bound, ascending. The one
  // numbering rule of the client library and every driver:
  //   - when every placeholder is written as a number (:1, :3, :01), each
  //     has the number written, leading zeros aside, gaps and order as
  //     they are: ":3 ... :1" are placeholders 1 and 3, and 2 is none;
  //   - otherwise (some placeholder is a name, :ENAME) the distinct
  //     placeholders are numbered 1, 2, ... in the order they first appear.
  // A number that is no placeholder of the statement is refused when bound
  // (ORA-01036); a placeholder written as a number above
  // kMaxPlaceholderNumber is refused when the statement is prepared
  // (ORA-01745). placeholder_number() reads a written number.
  virtual const std::vector<int>& placeholders() const = 0;

  // The select list of a query (empty for other statements).
  virtual const std::vector<ColumnInfo>& columns() const = 0;

  // Give placeholder number position (see placeholders()) a value for the
  // next execution; ORA-01036 for a number that is no placeholder.
  virtual Error bind(int position, Cell value) = 0;

  // Run the statement with the bound values. A query starts delivering
  // rows from its first; DDL commits, as in Oracle. rows_processed() then
  // counts the rows changed (0 for a query until rows are fetched).
  virtual Error execute() = 0;

  // The next row of a query into row; end is set (and no row given) when
  // there are no more. Each delivered row adds one to rows_processed().
  virtual Error fetch(Row& row, bool& end) = 0;

  virtual std::int64_t rows_processed() const = 0;

  // Stop delivering rows; the statement can be executed again.
  virtual void cancel() = 0;
};

// One logon.
class Connection {
 public:
  virtual ~Connection() = default;

  virtual Error prepare(std::string_view sql, std::unique_ptr<Statement>& statement) = 0;
  virtual Error commit() = 0;
  virtual Error rollback() = 0;
  virtual Error set_autocommit(bool on) = 0;
  // Interrupt a running statement (a no-op when none runs).
  virtual void interrupt() = 0;
  // Calls progress now and then while a statement of this logon works
  // (every so many steps of its evaluation), until it is given an empty
  // function: so that a program with one thread can look for a key during
  // a long statement and interrupt() it from inside progress, which must not
  // throw. A driver that cannot call back calls nothing.
  virtual void set_progress(std::function<void()> progress) { (void)progress; }
  // The logged-on user, upper case.
  virtual const std::string& user() const = 0;
  // True when the database refuses every change (a PostgreSQL hot
  // standby): reads work, a change fails with ORA-16000.
  virtual bool read_only() const { return false; }
};

// Log on to the database the environment names (KEPLA_DATABASE; unset, the
// embedded default file, created on first use; a postgresql:// or
// postgres:// URI, a PostgreSQL server). The embedded engine compares user
// ids and passwords case-insensitively; a PostgreSQL server gets the role
// name in lower case and the password as given. ORA-01017 for a wrong user
// or password, ORA-01045 for a user without CONNECT.
Error connect(std::string_view user, std::string_view password,
              std::unique_ptr<Connection>& connection);

}  // namespace kepla::engine
