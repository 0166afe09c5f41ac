// The rows of one query as the grid's row source (screen/row_source.h): the
// SQL window's way of showing a result of any length in flat memory.
//
// One cursor (kSqlCursor) reads the query forward, a batch of rows a fetch.
// The batches read last are kept in a ring bounded in bytes: a batch counts
// its rows times the row's width, every column at its described size (a
// LONG column at the long-column width, whatever its values hold), so the
// ring never holds more than its bound whatever the row count. A row in
// the ring is served from it; a row further on is read forward, batch
// after batch, with a look for Esc between two batches; a row before the
// ring is read again: the query runs again and is read forward to it, and
// the ring then holds the rows around it. Esc during a fetch stops the
// server's work (break_on_esc.h): the fetch fails with ORA-01013.
//
// The count of rows is the rows read so far, final once the end has been
// read. Columns are those of the query's describe. A fetch that fails (an
// error the server finds only on a row, such as a division by zero) ends
// the rows there and is kept for the caller to show (keep_failure); nothing
// here shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screen/row_source.h"
#include "sql/sql_statement.h"
#include "value/value.h"

namespace kepla::sql {

// The ring's default bound.
inline constexpr std::size_t kRingBytes = 2 * 1024 * 1024;

// A described column of the query: name (30 characters, blank-padded),
// size as described (22 for numbers, 7 for dates, the long width for
// LONG) and type letter (C, N, D, R, M; others show as text).
struct QueryColumn {
  std::string name;
  std::size_t size = 0;
  std::string letter;
  std::size_t widest_number = 0;  // "N": the longest number text fetched so far
};

class QueryRowSource final : public screen::RowSource {
 public:
  // Over the query `statement`, open and executed on kSqlCursor
  // (run_statement's Ran::query); takes the cursor over and closes it in
  // its destructor. Describes the select list; reads no row before the
  // first read_row. ring_bytes bounds the rows held (at least two batches
  // are kept, however wide a row).
  explicit QueryRowSource(BoundStatement statement, std::size_t ring_bytes = kRingBytes);
  // Over a statement without placeholders.
  explicit QueryRowSource(std::string statement, std::size_t ring_bytes = kRingBytes)
      : QueryRowSource(BoundStatement(std::move(statement)), ring_bytes) {}
  ~QueryRowSource() override;
  QueryRowSource(const QueryRowSource&) = delete;
  QueryRowSource& operator=(const QueryRowSource&) = delete;

  std::size_t column_count() const override { return columns_.size(); }
  // Heading: the trimmed name cut at 20 characters; width: for "N" as wide
  // as the longest number fetched so far needs (at least 10, at most 40), 8
  // for "D", the size for the rest, and never narrower than the heading;
  // "M" and a "C" wider than 40 are fitted to the first page (fit_most 40).
  screen::SourceColumn column(std::size_t c) const override;
  std::int64_t row_count() const override { return known_rows_; }
  bool count_final() const override { return final_; }
  // Row `row`'s cells: texts as fetched, numbers for "N" (a NULL number as
  // the empty text, and a number the application's numbers do not show
  // digit for digit, such as 1E125 or 1.5E-20, as the text of all its
  // digits), dates for "D".
  screen::RowRead read_row(std::int64_t row, std::vector<value::Value>& cells) override;

  // The rows the ring holds now, and the bytes they count for.
  std::int64_t held_rows() const;
  // Runs the query again as the rows of a query over it in the order of
  // column `column` (SELECT * FROM (query) ORDER BY its position), or as
  // it was; false, with the query run as before, when the server refuses
  // that.
  bool sort_by(std::size_t column, screen::Order order) override;
  // The query as run (in the order shown), run again on a cursor of its
  // own, through lists/csv_export.h.
  screen::Exported export_rows(const std::string& path, const std::function<bool(std::int64_t)>& progress,
                               std::int64_t& rows, std::string& message) override;
  std::size_t held_bytes() const { return batches_.size() * batch_bytes_; }
  // How often the query has been run again to move back.
  int reruns() const { return reruns_; }

  // When a fetch failed since the last call: puts its code and message into
  // the access layer's error state (for KEP_ERROR) and returns true; false
  // otherwise.
  bool keep_failure();
  bool has_failed() const override { return failure_code_ != 0; }

 private:
  // The rows of one fetch: the fetched bytes of every cell, row by row, and
  // where each cell ends.
  struct Batch {
    std::int64_t first_row = 0;
    std::int64_t rows = 0;
    std::string bytes;
    std::vector<std::uint32_t> ends;
  };

  void describe();
  bool fetch_batch();
  bool run_again();
  const Batch* held(std::int64_t row) const;
  void convert(const Batch& batch, std::int64_t row, std::vector<value::Value>& cells);

  const BoundStatement query_;  // the query as given
  BoundStatement statement_;    // the query as run: as given, or ordered
  std::vector<QueryColumn> columns_;
  std::size_t batch_bytes_ = 0;
  std::size_t ring_batches_ = 2;
  std::deque<Batch> batches_;
  bool open_ = true;
  std::int64_t next_row_ = 1;  // the row the cursor delivers next
  std::int64_t known_rows_ = 0;
  bool final_ = false;
  int reruns_ = 0;
  double failure_code_ = 0;
  std::string failure_text_;
  value::Value targets_;  // one array of pre-sized texts per column
  value::Value number_;
  value::Value date_;
};

}  // namespace kepla::sql
