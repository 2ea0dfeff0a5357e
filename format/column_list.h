#pragma once

// An answer of rows described once: the ordered list of its columns, each a name, a kind and how
// to read its value. From this one list follow the header and the fields of every form for
// programs (a Table, format/table.h), the aligned text table for people, the fields --sort
// takes and how it compares them (answer/row_order.h), and the names of the columns by which a
// run that mixes answers is checked (columnsOf, format/answer_writers.h). The leading columns may
// be the answer's own rather than a row's (the stock's code of a summary): json holds them once,
// every other form on each row. The lists are the answers', never a value's. O(1) per field.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "answer/row_order.h"
#include "format/answer_writers.h"
#include "format/columns.h"
#include "format/output.h"
#include "format/table.h"

// What a column holds, which says how its text cell reads, which side it is aligned to and how
// --sort compares it. A value absent is "-" in text cells of numbers.
enum class ColumnKind {
  text,          // its bytes, aligned left
  date,          // as the menu writes it (6/3/2017), aligned left
  clockTime,     // as the clock shows it (9:30:00 AM)
  dateTime,      // a date and a clock time, for programs: 2017-03-06T09:30:00
  price,         // every digit it has up to 15, in plain digits
  volume,        // likewise
  value,         // a total of price times volume, likewise
  averagePrice,  // six significant digits, those a price is shown with elsewhere
  ratio,         // six significant digits
  count,         // a whole number
};

template <typename Of>
struct Column {
  std::string_view name;  // the header's, json's key and --sort's field
  ColumnKind kind;
  FieldValue (*value)(const Of& of);
  bool inText = true;  // the text table shows it
};

// The columns of an answer of type Answer whose rows are Rows.
template <typename AnswerType, typename RowType>
struct ColumnList {
  using Answer = AnswerType;
  using Row = RowType;
  std::vector<Column<Answer>> shared;  // the answer's own columns, first
  std::vector<Column<Row>> columns;    // each row's, after them
  // The rows in the answer; unused when the answer is its rows.
  std::vector<Row> Answer::*rows = nullptr;
  const char* rowsName = "rows";  // json: the member that holds the rows
  bool textHeader = true;         // the text table begins with a line of the names
};

// The significant digits of an average or a ratio in text, those a price is shown with elsewhere.
constexpr int kAverageDigits = 6;

// The text of `value` in a text cell of a column of `kind`.
std::string cellText(ColumnKind kind, const FieldValue& value);

// True iff a text table aligns a column of `kind` to the right: all but text and dates.
bool alignsRight(ColumnKind kind);

// Hands `value` to `fields` as the next field of a row.
void giveField(FieldSink& fields, const FieldValue& value);

// The rows of `answer`, which `list` describes.
template <typename List, typename Answer>
auto& rowsOf(const List& list, Answer& answer) {
  if constexpr (std::is_same_v<std::remove_const_t<Answer>, std::vector<typename List::Row>>) {
    (void)list;
    return answer;
  } else {
    return answer.*(list.rows);
  }
}

// The names of the columns of `list`, in order.
template <typename List>
std::vector<std::string_view> columnNames(const List& list) {
  std::vector<std::string_view> names;
  for (const auto& column : list.shared) names.push_back(column.name);
  for (const auto& column : list.columns) names.push_back(column.name);
  return names;
}

// The text table of `answer`: the columns shown in text, aligned, under a line of their names
// unless the list has none.
template <const auto& list>
void writeTextOf(const typename std::decay_t<decltype(list)>::Answer& answer, Output& out) {
  const auto& rows = rowsOf(list, answer);
  // Each column shown: its name, its kind and its value in a row; shared columns read the answer.
  struct Shown {
    std::string_view name;
    ColumnKind kind;
    std::function<FieldValue(std::size_t row)> value;
  };
  std::vector<Shown> shown;
  for (const auto& column : list.shared) {
    if (column.inText)
      shown.push_back(
          {column.name, column.kind, [&](std::size_t) { return column.value(answer); }});
  }
  for (const auto& column : list.columns) {
    if (column.inText)
      shown.push_back(
          {column.name, column.kind, [&](std::size_t row) { return column.value(rows[row]); }});
  }
  std::vector<bool> rightAligned;
  for (const Shown& column : shown) rightAligned.push_back(alignsRight(column.kind));
  const std::size_t header = list.textHeader ? 1 : 0;
  writeColumns(out, rows.size() + header, rightAligned,
               [&](std::size_t row, std::size_t column) -> std::string {
                 const Shown& at = shown[column];
                 if (row < header) return std::string(at.name);
                 return cellText(at.kind, at.value(row - header));
               });
}

// The rows of `answer` for programs.
template <const auto& list>
Table tableOf(const typename std::decay_t<decltype(list)>::Answer& answer) {
  Table table;
  table.columns = columnNames(list);
  table.sharedColumns = list.shared.size();
  table.rowsName = list.rowsName;
  table.shared = [&answer](FieldSink& fields) {
    for (const auto& column : list.shared) giveField(fields, column.value(answer));
  };
  table.rows = [&answer](FieldSink& fields) {
    for (const auto& row : rowsOf(list, answer)) {
      for (const auto& column : list.columns) giveField(fields, column.value(row));
      fields.endRow();
    }
  };
  return table;
}

// Puts the rows of `answer` in the order asked and cuts them. A field of the answer's own columns
// is the same on every row: it orders nothing, and --per of it makes every row one run.
// REQUIRES: every key, and the field of --per, names a column of `list`.
template <const auto& list>
void orderOf(typename std::decay_t<decltype(list)>::Answer& answer, const RowOrder& order) {
  std::vector<std::size_t> columns;  // of the rows, one per key that orders them
  std::vector<bool> ascending;
  for (const RowOrder::Key& key : order.keys) {
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
      if (list.columns[c].name != key.field) continue;
      columns.push_back(c);
      ascending.push_back(key.ascending);
    }
  }
  // The runs --per cuts are of one of the rows' columns (then asked as the key after the last);
  // a field of the answer's own is one run of every row.
  bool perRun = false;
  for (std::size_t c = 0; order.per && !perRun && c < list.columns.size(); ++c) {
    if (list.columns[c].name != *order.per) continue;
    columns.push_back(c);
    perRun = true;
  }
  orderRows(rowsOf(list, answer), ascending, order.limit, perRun,
            [&columns](const auto& row, std::size_t key) {
              return list.columns[columns[key]].value(row);
            });
}

// The writers of the answer `list` describes: its text table, its table for programs, its order.
template <const auto& list>
constexpr AnswerWriters<typename std::decay_t<decltype(list)>::Answer> writersOf = {
    writeTextOf<list>, tableOf<list>, nullptr, nullptr, nullptr, orderOf<list>};
