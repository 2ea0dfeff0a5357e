/*
 * Sorts row numbers in place by each row's optional value, then cuts the list to a limit.
 */
#include "answer/row_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(RowOrder, LargestFirstEmptiesLastTiesInTheirOrderThenCut) {
  const std::vector<std::optional<double>> values = {2, std::nullopt, 5, 2, std::nullopt, 7, 5};
  std::vector<std::size_t> rows = {0, 1, 2, 3, 4, 5, 6};
  const auto valueOf = [&values](std::size_t row) { return values[row]; };
  orderRows(rows, RowOrder{RowOrder::Field{"x", false}, std::nullopt}, valueOf);
  EXPECT_EQ(rows, (std::vector<std::size_t>{5, 2, 6, 0, 3, 1, 4}));
  rows = {0, 1, 2, 3, 4, 5, 6};
  // Ascending, 2, 2, 5, 5 fill the limit; 7 and the empties go.
  orderRows(rows, RowOrder{RowOrder::Field{"x", true}, 4}, valueOf);
  EXPECT_EQ(rows, (std::vector<std::size_t>{0, 3, 2, 6}));
  // Without a field the order above stands, only cut.
  orderRows(rows, RowOrder{std::nullopt, 1}, valueOf);
  EXPECT_EQ(rows, (std::vector<std::size_t>{0}));
}

}  // namespace
