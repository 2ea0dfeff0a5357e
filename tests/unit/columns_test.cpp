#include "format/columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/written.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

std::string columnsOf(const Table& rows, const std::vector<bool>& rightAligned) {
  return collected([&](Output& out) {
    writeColumns(out, rows.size(), rightAligned,
                 [&rows](std::size_t row, std::size_t column) { return rows[row][column]; });
  });
}

TEST(Columns, EachAsWideAsItsWidestCellNumbersRightAlignedAndNoBlanksAtTheEnd) {
  const struct {
    Table rows;
    std::vector<bool> rightAligned;
    std::string expected;
  } cases[] = {
      {{}, {false, true}, ""},
      {{{"ACME", "2", "5/3/2017"}, {"X", "12", "16/3/2017"}},
       {false, true, false},
       "ACME   2  5/3/2017\nX     12  16/3/2017\n"},
      // The last cell is not padded on its right, however wide its column.
      {{{"a", "long last"}, {"bbb", "s"}}, {false, false}, "a    long last\nbbb  s\n"},
      // A right-aligned last column is padded on its left only.
      {{{"a", "1"}, {"b", "100"}}, {false, true}, "a    1\nb  100\n"},
      {{{"", "x"}, {"", "y"}}, {false, false}, "  x\n  y\n"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(columnsOf(row.rows, row.rightAligned), row.expected)
        << testing::PrintToString(row.expected);
  }
}

}  // namespace
