#include "answer/row_order.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// True iff the value orders nothing: absent, or NaN, which compares with no number.
bool isNone(const FieldValue& value) {
  const double* number = std::get_if<double>(&value);
  return std::holds_alternative<std::monostate>(value) ||
         (number != nullptr && std::isnan(*number));
}

// -1, 0 or 1 as `a` comes before, with or after `b` in ascending order. REQUIRES: both hold a
// value of one kind, as the values of one field do.
int compareValues(const FieldValue& a, const FieldValue& b) {
  assert(a.index() == b.index());
  return std::visit(
      [&b](const auto& x) -> int {
        using Kind = std::decay_t<decltype(x)>;
        const Kind& y = std::get<Kind>(b);
        if constexpr (std::is_same_v<Kind, std::monostate>) {
          return 0;
        } else if constexpr (std::is_same_v<Kind, Time>) {
          return x.clockKey() < y.clockKey() ? -1 : y.clockKey() < x.clockKey() ? 1 : 0;
        } else {
          return x < y ? -1 : y < x ? 1 : 0;
        }
      },
      a);
}

}  // namespace

std::vector<RowOrder::Key> RowOrder::keysFromText(std::string_view text) {
  std::vector<Key> keys;
  for (;;) {
    const std::size_t comma = text.find(',');
    std::string_view name = text.substr(0, comma);
    const bool ascending = !name.empty() && name.front() == '+';
    if (ascending) name.remove_prefix(1);
    keys.push_back({std::string(name), ascending});
    if (comma == std::string_view::npos) return keys;
    text.remove_prefix(comma + 1);
  }
}

std::vector<std::size_t> orderedPositions(std::vector<FieldValue> values, std::size_t rowCount,
                                          const std::vector<bool>& ascending) {
  const std::size_t keys = ascending.size();
  assert(values.size() == rowCount * keys);
  for (FieldValue& value : values) {
    if (isNone(value)) value = std::monostate();
  }
  std::vector<std::size_t> positions(rowCount);
  for (std::size_t i = 0; i < rowCount; ++i) positions[i] = i;
  std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
    for (std::size_t key = 0; key < keys; ++key) {
      const FieldValue& x = values[a * keys + key];
      const FieldValue& y = values[b * keys + key];
      const bool xNone = std::holds_alternative<std::monostate>(x);
      const bool yNone = std::holds_alternative<std::monostate>(y);
      if (xNone || yNone) {
        if (xNone != yNone) return yNone;
        continue;
      }
      const int order = compareValues(x, y);
      if (order != 0) return ascending[key] ? order < 0 : order > 0;
    }
    return false;
  });
  return positions;
}

std::vector<bool> keptPerRun(std::vector<FieldValue> runValues, std::size_t limit) {
  for (FieldValue& value : runValues) {
    if (isNone(value)) value = std::monostate();
  }
  std::vector<bool> kept(runValues.size());
  std::size_t inRun = 0;
  for (std::size_t row = 0; row < runValues.size(); ++row) {
    const bool sameRun = row > 0 && runValues[row].index() == runValues[row - 1].index() &&
                         compareValues(runValues[row], runValues[row - 1]) == 0;
    inRun = sameRun ? inRun + 1 : 0;
    kept[row] = inRun < limit;
  }
  return kept;
}
