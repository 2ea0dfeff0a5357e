#include "answer/row_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

TEST(RowOrder, LargestFirstEmptiesLastTiesInTheirOrderThenCut) {
  const std::vector<FieldValue> values = {2.0, FieldValue(), 5.0, 2.0, std::nan(""), 7.0, 5.0};
  std::vector<std::size_t> rows = {0, 1, 2, 3, 4, 5, 6};
  const auto valueOf = [&values](std::size_t row, std::size_t) { return values[row]; };
  orderRows(rows, {false}, std::nullopt, false, valueOf);
  EXPECT_EQ(rows, (std::vector<std::size_t>{5, 2, 6, 0, 3, 1, 4}));
  rows = {0, 1, 2, 3, 4, 5, 6};
  orderRows(rows, {true}, 4, false, valueOf);
  EXPECT_EQ(rows, (std::vector<std::size_t>{0, 3, 2, 6}));
  orderRows(rows, {}, 1, false, valueOf);
  EXPECT_EQ(rows, (std::vector<std::size_t>{0}));
}

TEST(RowOrder, KeysAreReadBetweenCommasEachAscendingAfterAPlus) {
  const struct {
    const char* text;
    std::vector<std::pair<std::string, bool>> keys;
  } cases[] = {
      {"change", {{"change", false}}},
      {"+date,change", {{"date", true}, {"change", false}}},
      {"+", {{"", true}}},
      {"a,,+b", {{"a", false}, {"", false}, {"b", true}}},
      {"", {{"", false}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, bool>> keys;
    for (const RowOrder::Key& key : RowOrder::keysFromText(c.text)) {
      keys.emplace_back(key.field, key.ascending);
    }
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

}  // namespace
