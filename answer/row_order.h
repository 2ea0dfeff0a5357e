#pragma once

// The order and the cut that --sort and --limit ask of the rows of a tabular answer: by one or
// more fields in turn, each the largest first or, when ascending, the smallest first; text by its
// bytes, dates in date order, clock times in clock order (Time::clockKey), a date and time by
// the date and then the clock, numbers by value. Rows
// without a value in a field (an absent one, or NaN) come after those with one whatever the
// direction, and rows equal in every field keep the answer's own order (code, then date, then
// time): the sort is stable. Then at most `limit` rows: of the whole answer, or with --per of each
// run of rows next to each other equal in one field after the sort (equal as the sort compares
// them; the rows without a value form one run of their own). Plain values; ordering n rows by k
// fields is O(k n log n), cutting them O(1), or O(n) by runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/date.h"
#include "model/time_of_day.h"

// A day and a time of it in one field, for joining rows with data that keeps them together:
// ordered by date, then in clock order.
struct DateTime {
  Date date;
  Time time;
  bool operator<(const DateTime& other) const {
    if (!(date == other.date)) return date < other.date;
    return time.clockKey() < other.time.clockKey();
  }
};

// A row's value in one field: nothing, text (which the row owns), a number, a count, a date, a
// clock time or both.
using FieldValue =
    std::variant<std::monostate, std::string_view, double, std::int64_t, Date, Time, DateTime>;

// A row's value in a field that may be absent: nothing when it is.
template <typename Value>
FieldValue optionalField(const std::optional<Value>& value) {
  return value ? FieldValue(*value) : FieldValue();
}

struct RowOrder {
  struct Key {
    std::string field;
    bool ascending = false;
  };
  std::vector<Key> keys;             // empty: the answer's own order
  std::optional<std::size_t> limit;  // absent: every row
  // The field whose runs of equal values `limit` cuts each; absent: it cuts the whole answer.
  std::optional<std::string> per;

  // True iff the order or the cut changes anything.
  bool asked() const { return !keys.empty() || limit; }

  // The keys "+date,change" names: the fields between commas, each ascending when it begins with
  // '+'. A name left empty stays empty, for the caller to refuse as no field. O(length).
  static std::vector<Key> keysFromText(std::string_view text);
};

// The positions of `rowCount` rows in the order of `ascending.size()` keys, where
// values[row * keys + key] is a row's value in a key's field; ascending[key] tells its direction.
// REQUIRES: values.size() == rowCount * ascending.size().
std::vector<std::size_t> orderedPositions(std::vector<FieldValue> values, std::size_t rowCount,
                                          const std::vector<bool>& ascending);

// Which of the rows whose values in the field of --per are `runValues`, in their order, are kept
// when at most `limit` rows of each run of equal values are. O(n).
std::vector<bool> keptPerRun(std::vector<FieldValue> runValues, std::size_t limit);

// Puts `rows` in the order of the keys and cuts them to `limit`, each run of equal values in one
// field when `perRun`; valueOf(row, key) is a row's value in the field of key number `key`, and
// valueOf(row, ascending.size()) its value in that field, each asked once per row.
template <typename Row, typename ValueOf>
void orderRows(std::vector<Row>& rows, const std::vector<bool>& ascending,
               std::optional<std::size_t> limit, bool perRun, ValueOf valueOf) {
  if (!ascending.empty()) {
    std::vector<FieldValue> values;
    values.reserve(rows.size() * ascending.size());
    for (const Row& row : rows) {
      for (std::size_t key = 0; key < ascending.size(); ++key) values.push_back(valueOf(row, key));
    }
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t position : orderedPositions(std::move(values), rows.size(), ascending)) {
      sorted.push_back(std::move(rows[position]));
    }
    rows = std::move(sorted);
  }
  if (!limit) return;
  if (!perRun) {
    if (rows.size() > *limit)
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*limit), rows.end());
    return;
  }
  std::vector<FieldValue> runValues;
  runValues.reserve(rows.size());
  for (const Row& row : rows) runValues.push_back(valueOf(row, ascending.size()));
  const std::vector<bool> kept = keptPerRun(std::move(runValues), *limit);
  std::size_t end = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!kept[row]) continue;
    if (end != row) rows[end] = std::move(rows[row]);
    ++end;
  }
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(end), rows.end());
}
