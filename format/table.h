#pragma once

// A tabular answer described once, for every writer of rows: the names of its columns, the fields
// that its leading columns hold alike on every row (the stock's code, the date asked) and its
// rows, handed to the writer one at a time as the answer's own walk makes them, so no table is
// held. csv and tsv write it as a header and a line per row; json as one object that holds the
// shared fields once and the rows in an array, each row an object of the other columns; ndjson as
// one flat object per row, the shared fields in each, keyed by the header's names. The columns
// and the other members but `shared` and `rows` are the answer's, never its value's: a run reads
// them from the table of an empty value before anything is loaded, to tell which answers may
// stand under one header (format/answer_stream.h). Rows come in the order every form for
// programs writes them: the trades of a day in clock order (Time::clockKey), ties in stored
// order. O(1) per field.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "format/format.h"
#include "format/output.h"
#include "model/date.h"
#include "model/time_of_day.h"

// What takes the fields of a table, one call per column in column order.
class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void text(std::string_view value) = 0;
  virtual void number(double value) = 0;
  virtual void integer(std::int64_t value) = 0;
  virtual void date(const Date& value) = 0;
  virtual void time(const Time& value) = 0;
  virtual void absent() = 0;  // a value the row has not: an empty field, or null
  // Ends a row. REQUIRES: a field was given for every column of the row.
  virtual void endRow() = 0;

  void number(const std::optional<double>& value) { value ? number(*value) : absent(); }
};

struct Table {
  std::vector<std::string_view> columns;  // the header's names, and json's keys
  std::size_t sharedColumns = 0;          // how many leading columns hold the shared fields
  const char* rowsName = "";              // json: the member that holds the rows
  // json: rows of one field each are listed as bare values, not as objects.
  bool rowsAreValues = false;
  // csv, tsv and ndjson: an answer without rows still gives one, its shared fields and the rest
  // empty.
  bool rowWithoutRows = false;
  // Gives the shared fields once, without endRow.
  std::function<void(FieldSink&)> shared;
  // Gives every row: the fields of the columns after the shared ones, then endRow.
  std::function<void(FieldSink&)> rows;
};

// The header row of `columns` in csv or tsv. REQUIRES: format is csv or tsv.
void writeDelimitedHeader(const std::vector<std::string_view>& columns, Format format, Output& out);
// The rows of `table` in csv or tsv, without the header. REQUIRES: format is csv or tsv.
void writeDelimitedRows(const Table& table, Format format, Output& out);
// The table as one JSON document on one line.
void writeJsonTable(const Table& table, Output& out);
// The rows of `table` as ndjson: one flat object a line, as many lines as csv has rows.
void writeNdjsonRows(const Table& table, Output& out);
