#pragma once

// A tabular answer described once, for every writer of rows: the names of its columns, the fields
// that its leading columns hold alike on every row (the stock's code, the date asked) and its
// rows, handed to the writer one at a time as the answer's own walk makes them, so no table is
// held. csv and tsv write it as a header and a line per row; json as one object that holds the
// shared fields once and the rows in an array, each row an object of the other columns. A new
// form of rows is one more writer over this, and a run that writes the rows of several answers
// under one header can tell by the columns which answers fit together. O(1) per field.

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
  // csv and tsv: an answer without rows still gives one, its shared fields and the rest empty.
  bool rowWithoutRows = false;
  // Gives the shared fields once, without endRow.
  std::function<void(FieldSink&)> shared;
  // Gives every row: the fields of the columns after the shared ones, then endRow.
  std::function<void(FieldSink&)> rows;
};

// REQUIRES: format is csv or tsv.
void writeDelimitedTable(const Table& table, Format format, Output& out);
void writeJsonTable(const Table& table, Output& out);
