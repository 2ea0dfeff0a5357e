#pragma once

// The order and the cut that --sort and --limit ask of the rows of a tabular answer: by one
// numeric field, the largest first (or the smallest, when ascending), the rows without a value
// in it last, ties in the answer's own order (code, then date, then time); then at most `limit`
// rows. A plain value; ordering n rows is O(n log n), cutting them O(1).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer/day_summary.h"

struct RowOrder {
  struct Field {
    std::string name;
    bool ascending = false;
  };
  std::optional<Field> field;        // absent: the answer's own order
  std::optional<std::size_t> limit;  // absent: every row

  // True iff the order or the cut changes anything.
  bool asked() const { return field || limit; }
  // The name of the field, "" when none is asked for.
  std::string fieldName() const { return field ? field->name : std::string(); }
};

// Puts `rows` in the order asked and cuts them; valueOf(row) is the row's value in the field,
// absent when it has none. The field is the caller's to look up, once per row.
template <typename Row, typename ValueOf>
void orderRows(std::vector<Row>& rows, const RowOrder& order, ValueOf valueOf) {
  if (order.field) {
    std::vector<std::pair<std::optional<double>, std::size_t>> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::optional<double> value = valueOf(rows[i]);
      if (value && std::isnan(*value)) value.reset();  // NaN has no place in an order
      keys.emplace_back(value, i);
    }
    std::stable_sort(keys.begin(), keys.end(), [&order](const auto& a, const auto& b) {
      if (!a.first || !b.first) return a.first.has_value() && !b.first.has_value();
      return order.field->ascending ? *a.first < *b.first : *b.first < *a.first;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto& key : keys) sorted.push_back(std::move(rows[key.second]));
    rows = std::move(sorted);
  }
  if (order.limit && rows.size() > *order.limit) rows.resize(*order.limit);
}

// The value of a summary's numeric field `name` (open, high, low, close, volume, value, vwap,
// trade_count); absent when the day has none or the field is not one of these.
std::optional<double> summaryField(const DaySummary& day, std::string_view name);
