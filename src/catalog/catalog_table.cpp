#include "catalog/catalog_table.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "access/quoted_name.h"
#include "convert/number_form.h"
#include "frame/error_box.h"
#include "frame/state.h"
#include "frame/status_line.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::catalog {

using access::O_CLCURS;
using access::O_COMMIT;
using access::O_CRCURS;
using access::O_CUBNDN;
using access::O_CUEXEC;
using access::O_ERRNO;
using access::O_FTCURS;
using access::O_INSTRU;
using access::O_ROLLBK;
using frame::KEP_ERROR;
using frame::KEP_STATUS;
using value::Value;

namespace {

Value& variable(std::string_view name) { return value::program_variables().at(name); }

value::ArrayData& array(std::string_view name) { return *variable(name).array(); }

bool failed() { return O_ERRNO().number_or_zero() != 0; }

// The default table name and column name of each catalog row; the column
// name of row 19 is not set by the creation.
struct DefaultRow {
  std::string_view table;
  std::string_view column;
};
constexpr int kUnsetColumnRow = 19;
constexpr DefaultRow kDefaults[frame::kCatalogRows] = {
    {"SYSUSERLIST", "XXXXXXXXXXXX"}, {"SYSUSERLIST", "Username    "},
    {"SYSUSERLIST", "Connectauth "}, {"SYSUSERLIST", "Resourceauth"},
    {"SYSUSERLIST", "DbaAuth     "}, {"TABLE_AUDIT", "XXXXXXXXXXXX"},
    {"TABLE_AUDIT", "Creator     "}, {"TABLE_AUDIT", "Tname       "},
    {"TABLE_AUDIT", "Tabletype   "}, {"SYSINDEXES ", "XXXXXXXXXXXX"},
    {"SYSINDEXES ", "Tname       "}, {"SYSINDEXES ", "Iname       "},
    {"SYSINDEXES ", "Icreator    "}, {"SYSINDEXES ", "Iorder      "},
    {"SYSINDEXES ", "Indextype   "}, {"SYSINDEXES ", "Colnames    "},
    {"SPACES     ", "XXXXXXXXXXXX"}, {"SPACES     ", "Sname       "},
    {"VIEWS      ", ""},             {"VIEWS      ", "Viewtext    "},
    {"VIEWS      ", "Viewname    "}};

// Catalog names set from a header row (trimmed owner "." trimmed table).
struct TableName {
  std::string_view name;
  int row;
};
constexpr TableName kTableNames[] = {{"USER_TABLE", 1},
                                     {"AUDIT_TABL", 6},
                                     {"INDEX_TABL", 10},
                                     {"SPACE_TABL", 17},
                                     {"VIEW_TABLE", 19}};

// Catalog names set from the column-name element of a row, as read.
struct ColumnName {
  std::string_view name;
  int row;
};
constexpr ColumnName kColumnNames[] = {
    {"USER_COL1", 2},   {"USER_COL2", 3},   {"USER_COL3", 4},   {"USER_COL4", 5},
    {"AUDIT_COL1", 7},  {"AUDIT_COL2", 8},  {"AUDIT_COL3", 9},  {"INDEX_COL1", 11},
    {"INDEX_COL2", 12}, {"INDEX_COL3", 13}, {"INDEX_COL4", 14}, {"INDEX_COL5", 15},
    {"INDEX_COL6", 16}, {"SPACE_COL1", 18}, {"VIEW_COL1", 20},  {"VIEW_COL2", 21}};

// The width of the catalog table's columns.
constexpr std::size_t kCatalogColumnWidth = 20;

// A copy of a catalog array for the insert, each text cut to the catalog's
// column width where only blanks lie beyond it. A definition screen stores
// the 30 positions of its field; the first element's length sets the slot
// of the whole bound column, so an edited first group would otherwise send
// values the Char(20) columns refuse. Texts with more than 20 characters
// that are not blanks stay whole, and the server's refusal is shown.
Value fitted_to_column(const Value& list) {
  const value::ArrayData& elements = *list.array();
  Value copy = value::make_array(elements.size());
  value::ArrayData& fitted = *copy.array();
  for (std::size_t k = 0; k < elements.size(); ++k) {
    fitted[k] = elements[k];
    if (!elements[k].is_text()) continue;
    const std::string& text = elements[k].text();
    if (text.size() > kCatalogColumnWidth &&
        text.find_first_not_of(' ', kCatalogColumnWidth) == std::string::npos) {
      fitted[k] = Value(text.substr(0, kCatalogColumnWidth));
    }
  }
  return copy;
}

// The insert steps shared by the creation and the rebuild: one array insert
// of every element of the three arrays, through the cursor "KEPLA_INSERT".
// M_INVAR must hold the placeholder list. Each failing step is shown by
// KEP_ERROR and the next one still runs. Returns whether every step
// succeeded.
bool insert_rows(const std::string& table) {
  const Value owners = fitted_to_column(variable("A_OWNER"));
  const Value tables = fitted_to_column(variable("A_TABLE"));
  const Value columns = fitted_to_column(variable("A_COL"));
  bool ok = true;
  auto step_done = [&ok] {
    if (failed()) ok = false;
    KEP_ERROR();
  };
  O_CRCURS(value::upper("Kepla_Insert"),
           "INSERT INTO " + table + " VALUES(" + value::substitute("&m_invar") + ")", 0);
  step_done();
  variable("A_BIND_VAL") = value::make_array(3, Value("C"));
  O_CUBNDN("KEPLA_INSERT", owners, tables, columns, variable("A_BIND_VAL"));
  step_done();
  O_CUEXEC("KEPLA_INSERT", owners, tables, columns);
  step_done();
  O_CLCURS("KEPLA_INSERT");
  return ok;
}

// Fills the arrays with the default rows (every owner M_USERID, element 19
// of A_COL left as it is).
void fill_defaults() {
  value::ArrayData& owners = array("A_OWNER");
  value::ArrayData& tables = array("A_TABLE");
  value::ArrayData& columns = array("A_COL");
  const Value user_id = variable("M_USERID");
  for (int row = 1; row <= frame::kCatalogRows; ++row) {
    owners[row - 1] = user_id;
    tables[row - 1] = Value(kDefaults[row - 1].table);
    if (row != kUnsetColumnRow) columns[row - 1] = Value(kDefaults[row - 1].column);
  }
}

// Sets the catalog names from the arrays as they stand.
void set_names() {
  const value::ArrayData& a_owner = array("A_OWNER");
  const value::ArrayData& a_table = array("A_TABLE");
  const value::ArrayData& a_col = array("A_COL");
  for (const ColumnName& c : kColumnNames) variable(c.name) = a_col[c.row - 1];
  for (const TableName& t : kTableNames) {
    variable(t.name) = Value(std::string(value::trim(a_owner[t.row - 1].text_or_empty())) + "." +
                             std::string(value::trim(a_table[t.row - 1].text_or_empty())));
  }
}

// The dictionary objects a catalog row may name: the ones KEPLA reads.
constexpr std::string_view kDictionaryObjects[] = {"SYSUSERLIST", "TABLE_AUDIT", "SYSINDEXES", "SPACES", "VIEWS"};

std::string capitals(std::string_view text) {
  std::string out(value::trim(text));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The first row of the arrays that names what a catalog may not, as
// "row n: text", or the empty text when every row is one KEPLA may read
// through: each table a dictionary object under a plain owner's name, each
// column name a plain name (or blank). A user's own table or view, or a
// column that is an expression, would make the lists read through it.
std::string refused_row() {
  const value::ArrayData& a_owner = array("A_OWNER");
  const value::ArrayData& a_table = array("A_TABLE");
  const value::ArrayData& a_col = array("A_COL");
  for (const TableName& t : kTableNames) {
    const std::string owner(a_owner[t.row - 1].text_or_empty());
    const std::string table = capitals(a_table[t.row - 1].text_or_empty());
    const bool known = std::find(std::begin(kDictionaryObjects), std::end(kDictionaryObjects), table) !=
                       std::end(kDictionaryObjects);
    if (!known || !access::plain_name(owner))
      return "row " + std::to_string(t.row) + ": " + value::trim(owner) + "." + table;
  }
  for (const ColumnName& c : kColumnNames) {
    const std::string column(a_col[c.row - 1].text_or_empty());
    if (!value::is_blank(column) && !access::plain_name(column))
      return "row " + std::to_string(c.row) + ": " + value::trim(column);
  }
  return {};
}

// The catalog table, qualified by the logon's own schema (M_USERID), so that
// no other schema's table of that name is ever read; std::nullopt when the
// user id cannot be carried.
std::optional<std::string> catalog_table() {
  const std::optional<std::string> owner = access::quoted_name(variable("M_USERID").text_or_empty());
  if (!owner) return std::nullopt;
  return *owner + ".Kepla_Catalog";
}

// The working variables of the creation and the rebuild, for the length
// of one call.
class WorkingVariables {
 public:
  WorkingVariables() {
    value::program_variables().declare("M_TABCONT", Value(""));
    value::program_variables().declare("M_INVAR", Value(""));
    value::program_variables().declare("A_BIND_VAL");
  }

 private:
  value::ScreenScope scope_;
};

}  // namespace

void check_catalog() {
  KEP_STATUS("......Checking Kepla Catalog");
  const std::optional<std::string> table = catalog_table();
  if (!table) {
    variable("ISCAT") = Value(0);
    KEP_STATUS();
    return;
  }
  O_CRCURS("KEPLA", "SELECT  COUNT(Rowid) FROM " + *table + " ", 1);
  O_FTCURS("KEPLA", value::ref(variable("OISCAT")));
  O_CLCURS("KEPLA");
  convert::O_ORCLPNUM(variable("OISCAT"), value::ref(variable("ISCAT")));
  KEP_STATUS();
}

bool CAT_CREATE() {
  WorkingVariables working;
  KEP_STATUS("....... Creating Catalog Table");
  fill_defaults();
  const std::optional<std::string> table = catalog_table();
  if (!table) {
    KEP_STATUS();
    return false;
  }
  O_INSTRU("DROP TABLE " + *table);
  variable("M_TABCONT") = Value("OWNER  Char(20),Table_Name  Char(20),Col_Name  Char(20)");
  O_INSTRU("CREATE TABLE " + *table + "(" + value::substitute("&m_tabcont") + ")");
  if (failed()) {
    // A user who may not create tables works from the defaults
    // (use_default_catalog), without an error box.
    access::O_ERRCLEAR();
    KEP_STATUS();
    return false;
  }
  variable("M_INVAR") = Value(":1,:2,:3");
  KEP_STATUS(".......Creating Rows");
  insert_rows(*table);
  KEP_STATUS();
  O_COMMIT();
  return true;
}

bool CAT_READ() {
  KEP_STATUS("...... Reading Catalog");
  const Value owners = variable("A_OWNER");
  const Value tables = variable("A_TABLE");
  const Value columns = variable("A_COL");
  const std::optional<std::string> table = catalog_table();
  if (!table) {
    use_default_catalog();
    return true;
  }
  O_CRCURS("KEPLA", "SELECT  Owner, Table_name, Col_name FROM " + *table + " ",
           static_cast<double>(owners.array()->size()));
  O_FTCURS("KEPLA", owners, tables, columns);
  O_CLCURS("KEPLA");
  KEP_ERROR();
  if (const std::string refused = refused_row(); !refused.empty()) {
    fill_defaults();
    set_names();
    KEP_STATUS(std::string(kRefusedCatalogMessage) + refused);
    return true;
  }
  set_names();
  KEP_STATUS();
  return true;
}

void open_catalog() {
  check_catalog();
  bool table = true;
  if (variable("ISCAT").number_or_zero() == 0) {
    access::O_ERRCLEAR();
    table = CAT_CREATE();
  }
  if (table) {
    CAT_READ();
  } else {
    use_default_catalog();
  }
}

void use_default_catalog() {
  fill_defaults();
  set_names();
  KEP_STATUS(kDefaultCatalogMessage);
}

void rebuild_catalog() {
  WorkingVariables working;
  const std::optional<std::string> table = catalog_table();
  if (!table) {
    use_default_catalog();
    return;
  }
  KEP_STATUS("........Re Constructing Kepla Catalog");
  O_INSTRU("DELETE FROM " + *table);
  bool ok = !failed();
  if (ok) {
    variable("M_INVAR") = Value(":1,:2,:3");
    ok = insert_rows(*table);
  } else {
    KEP_ERROR();
  }
  KEP_STATUS();
  if (ok) {
    O_COMMIT();
  } else {
    O_ROLLBK();
  }
  CAT_READ();
}

}  // namespace kepla::catalog
