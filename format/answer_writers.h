#pragma once

// The writers of one answer, one per form, and the one dispatcher that picks the form a run
// asked for, so that no writer switches on the format itself. A tabular answer describes its
// rows once (format/table.h) and gets every machine form from the writers over tables; an answer
// with a shape of its own gives its own writer for a form, which then takes the table's place.
// An answer with neither (a picture) is written as its text in every format. O(1) besides the
// writer's own cost.

#include "format/format.h"
#include "format/output.h"
#include "format/table.h"

template <typename Value>
struct AnswerWriters {
  void (*text)(const Value& value, Output& out);  // for people
  Table (*table)(const Value& value) = nullptr;   // the rows, for csv, tsv and json
  // Writers of their own that take the table's place; nullptr where the table is written.
  void (*delimited)(const Value& value, Format format, Output& out) = nullptr;
  void (*json)(const Value& value, Output& out) = nullptr;
};

// Writes `value` in `format` with the writer `writers` has for it.
template <typename Value>
void writeAnswer(const AnswerWriters<Value>& writers, const Value& value, Format format,
                 Output& out) {
  switch (format) {
    case Format::text:
      break;
    case Format::csv:
    case Format::tsv:
      if (writers.delimited != nullptr) return writers.delimited(value, format, out);
      if (writers.table != nullptr) return writeDelimitedTable(writers.table(value), format, out);
      break;
    case Format::json:
      if (writers.json != nullptr) return writers.json(value, out);
      if (writers.table != nullptr) return writeJsonTable(writers.table(value), out);
      break;
  }
  writers.text(value, out);
}
