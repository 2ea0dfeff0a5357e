#pragma once

// One place the answers of a run are written to, in the run's format: standard output, which
// every answer without a file of its own shares, or the file of one answer. In csv and tsv such a
// place holds one table: the first answer written to it puts the header row of its columns
// (unless the run leaves headers out), every later one only its rows, whose code and date keep
// the answers apart. The run makes sure before loading that the answers it writes to one place
// have the same columns (columnsOf, format/answer_writers.h). A plain value; O(columns) per
// answer written.

#include <optional>
#include <string_view>
#include <vector>

#include "format/format.h"
#include "format/output.h"

class AnswerStream {
 public:
  // `header`: false when the run leaves the header row out.
  explicit AnswerStream(Format format, bool header = true) : written(format), header(header) {}

  Format format() const { return written; }

  // Writes the header row of `columns` if no table was written here yet and headers are wanted.
  // REQUIRES: format is csv or tsv; `columns` are those of every table written here before.
  void beginTable(const std::vector<std::string_view>& columns, Output& out);

 private:
  Format written;  // the format of everything written here
  bool header;
  std::optional<std::vector<std::string_view>> columnsWritten;  // of the first table here
};
