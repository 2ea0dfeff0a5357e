#pragma once

// The writers of one answer, one per form, and the one dispatcher that picks the form a run
// asked for, so that no writer switches on the format itself. A tabular answer describes its
// rows once (format/table.h) and gets every machine form from the writers over tables; an answer
// with a shape of its own, or a faster loop, gives its own writer for a form, which then takes
// the table's place. An answer with neither (a picture) is written as its text in every format.
// O(1) besides the writer's own cost.

#include <cassert>
#include <optional>
#include <string_view>
#include <vector>

#include "answer/row_order.h"
#include "format/answer_stream.h"
#include "format/format.h"
#include "format/output.h"
#include "format/table.h"

template <typename Value>
struct AnswerWriters {
  void (*text)(const Value& value, Output& out);  // for people
  Table (*table)(const Value& value) = nullptr;   // the rows, for csv, tsv, json and ndjson
  // Writers of their own that take the table's place; nullptr where the table is written. The
  // csv and tsv one writes the rows only, under the header of the table's columns.
  void (*delimitedRows)(const Value& value, Format format, Output& out) = nullptr;
  void (*json)(const Value& value, Output& out) = nullptr;
  void (*ndjson)(const Value& value, Output& out) = nullptr;
  // Puts the rows in the order --sort asks and cuts them to --limit; nullptr for an answer whose
  // rows keep their own order. The fields it takes are the table's columns.
  void (*order)(Value& value, const RowOrder& order) = nullptr;
};

// The names of the columns of the answer's rows, the csv header: the same for every value of the
// answer, so a run tells before loading which answers may stand under one header. Nothing for
// an answer without rows (a picture).
template <typename Value>
std::optional<std::vector<std::string_view>> columnsOf(const AnswerWriters<Value>& writers) {
  if (writers.table == nullptr) return std::nullopt;
  return writers.table(Value{}).columns;
}

// The fields --sort takes for the answer: its columns; nothing for an answer it does not order.
template <typename Value>
std::optional<std::vector<std::string_view>> sortFieldsOf(const AnswerWriters<Value>& writers) {
  if (writers.order == nullptr) return std::nullopt;
  return columnsOf(writers);
}

// Writes `value` to `stream` with the writer `writers` has for the stream's format.
// REQUIRES: an answer with a writer of its own for a form for programs has a table too.
template <typename Value>
void writeAnswer(const AnswerWriters<Value>& writers, const Value& value, AnswerStream& stream,
                 Output& out) {
  const Format format = stream.format();
  assert(writers.table != nullptr || (writers.delimitedRows == nullptr && writers.json == nullptr &&
                                      writers.ndjson == nullptr));
  if (format == Format::text || writers.table == nullptr) return writers.text(value, out);
  switch (format) {
    case Format::csv:
    case Format::tsv: {
      const Table table = writers.table(value);
      stream.beginTable(table.columns, out);
      if (writers.delimitedRows != nullptr) return writers.delimitedRows(value, format, out);
      return writeDelimitedRows(table, format, out);
    }
    case Format::json:
      if (writers.json != nullptr) return writers.json(value, out);
      return writeJsonTable(writers.table(value), out);
    case Format::ndjson:
      if (writers.ndjson != nullptr) return writers.ndjson(value, out);
      return writeNdjsonRows(writers.table(value), out);
    case Format::text:
      break;  // written above
  }
}

// Writes `value` in `format` as the one answer of a place of its own, header included.
template <typename Value>
void writeAnswer(const AnswerWriters<Value>& writers, const Value& value, Format format,
                 Output& out) {
  AnswerStream stream(format);
  writeAnswer(writers, value, stream, out);
}
