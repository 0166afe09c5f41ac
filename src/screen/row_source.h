// The data behind a row grid: numbered rows of cells under a list of
// columns. The grid reads one row at a time by its number and never holds
// more than the rows on the screen; how a source finds row i (ROWID chunks
// of a table, a cursor with a ring of batches) is its own affair.
//
// A source promises:
// 1. Rows are numbered from 1; row_count() is the number of rows known now.
//    When count_final() is false, more rows may follow the known ones (a
//    query still being read): reading past the known count may find them.
//    The count may also shrink while browsing (rows deleted by others).
// 2. Columns are only ever added at the right, never removed or changed:
//    a query's columns are known only after its describe, so a grid may be
//    shown before any column exists (source_grid.h adds the new ones).
// 3. read_row fills one cell per column known at the call, in column order.
//
// Not here: drawing, keys and the highlight (table_browser.h,
// source_grid.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "value/value.h"

namespace kepla::screen {

// The widest a text column is made to fit its values (fit_most below).
inline constexpr int kFittedWidth = 40;

struct SourceColumn {
  std::string heading;
  int width = 10;
  // The column's texts are numbers written out (BrowseColumn::number_texts).
  bool number_texts = false;
  // 0: the column is `width` wide. Otherwise it is fitted once the first
  // page is shown: as wide as its heading and its widest value there, at
  // most fit_most, and a value cut to it ends with a mark.
  int fit_most = 0;
};

enum class RowRead {
  row,       // the cells hold the row
  gone,      // the row was there and has been deleted since (cells unset)
  past_end,  // there is no such row (the count may have shrunk to show it)
  stopped,   // the operator stopped a long read with Esc (cells unset)
};

// What a search of the rows came to.
enum class Found {
  row,          // a row holds the text
  none,         // no row holds it
  stopped,      // the operator stopped the search with Esc
  unsupported,  // the source cannot search itself: the caller reads the rows
};

// The order of the rows: the source's own, or a column's.
enum class Order { table, ascending, descending };

// What writing the rows to a file came to.
enum class Exported { written, stopped, failed, unsupported };

class RowSource {
 public:
  virtual ~RowSource() = default;

  virtual std::size_t column_count() const = 0;
  // Column c, from 0; requires c < column_count().
  virtual SourceColumn column(std::size_t c) const = 0;

  virtual std::int64_t row_count() const = 0;
  virtual bool count_final() const = 0;

  // Reads row `row` (from 1) into cells (resized to column_count()). A read
  // that takes many steps looks for Esc between them (escape_pressed) and
  // ends with RowRead::stopped when it finds one.
  virtual RowRead read_row(std::int64_t row, std::vector<value::Value>& cells) = 0;

  // True once a read has failed in a way its owner must tell (the server's
  // error, not the end of the rows): a grid then stops redrawing and hands
  // control back (source_grid.h). A source that cannot fail keeps false.
  virtual bool has_failed() const { return false; }
  // The operator asks for the last rows (End): a source that can read them
  // from the far end, without a walk from the first row, does so from now
  // on for rows nearer that end. The default does nothing.
  virtual void expect_far_end() {}

  // Looks for the first row after `from` (before it, when not forward),
  // then round from the other end up to `from` itself, in which a text
  // column holds text (case as typed); its number goes into row. A search
  // that takes long looks for Esc. The default cannot search.
  virtual Found find(std::int64_t /*from*/, std::string_view /*text*/, bool /*forward*/, std::int64_t& /*row*/) {
    return Found::unsupported;
  }

  // Puts the rows in the order of column `column` (from 0), or back in
  // the source's own; the rows are numbered from 1 in the new order.
  // Returns false (nothing changed) when the column cannot be ordered by.
  virtual bool sort_by(std::size_t /*column*/, Order /*order*/) { return false; }

  // Writes every row, in the order shown, to the file path as CSV; after
  // each batch progress(rows written) is called, and false from it stops
  // the export. A stopped or failed export leaves no file; rows gets the
  // rows written, message why it failed. The default cannot export.
  virtual Exported export_rows(const std::string& /*path*/, const std::function<bool(std::int64_t)>& /*progress*/,
                               std::int64_t& /*rows*/, std::string& /*message*/) {
    return Exported::unsupported;
  }

  // The whole value of row `row`'s cell in column `column` (from 0), for
  // reading it in full: a source whose cells are cut (a LONG at the
  // long-column width) may read it again wider. The default is the cell as
  // read_row gives it; the empty text when the row is not there.
  virtual value::Value whole_value(std::int64_t row, std::size_t column) {
    std::vector<value::Value> cells;
    if (read_row(row, cells) != RowRead::row || column >= cells.size()) return value::Value("");
    return cells[column];
  }
};

}  // namespace kepla::screen
