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
      // Widths are columns on screen: an accented letter is one, and so is a stray byte.
      {{{"ABCDE", "15"},
        {"\xC3\x89"
         "CU",
         "3"},
        {"\xFF"
         "X",
         "1000"}},
       {false, true},
       "ABCDE    15\n\xC3\x89"
       "CU       3\n\xFF"
       "X     1000\n"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(columnsOf(row.rows, row.rightAligned), row.expected)
        << testing::PrintToString(row.expected);
  }
}

TEST(DisplayWidth, CountsCharactersOnScreenNotBytes) {
  const struct {
    std::string text;
    std::size_t columns;
  } cases[] = {
      {"ABCDE", 5},
      {"\xC3\x89"
       "CU",
       3},  // ÉCU, precomposed
      {"E\xCC\x81"
       "CU",
       3},                              // ÉCU, E and a combining acute accent
      {"\xE6\xA0\xAA\xE5\xBC\x8F", 4},  // 株式, two wide characters
      {"\xF0\x9F\x93\x88", 2},          // a chart emoji
      {"\xE2\xA3\xBF\xE2\x94\x82", 2},  // a braille cell and a box rule
      {"\xFF\xFE"
       "A",
       3},                      // bytes that are no UTF-8: a column each
      {"\xC3", 1},              // a lead byte cut off at the end
      {"\xC3(", 2},             // a lead byte without its continuation
      {"\xE0\x80\xAF", 3},      // an overlong form: three stray bytes
      {"\xED\xA0\x80", 3},      // a surrogate
      {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(displayWidth(c.text), c.columns) << c.text;
}

TEST(DisplayWidth, PrefixEndsAtACharacterWithinTheColumns) {
  const std::string text =
      "\xC3\x89"
      "CU\xE6\xA0\xAA";  // ÉCU株: 1 + 1 + 1 + 2 columns
  const std::size_t expected[] = {0, 2, 3, 4, 4, 7, 7};
  for (std::size_t columns = 0; columns < 7; ++columns) {
    EXPECT_EQ(prefixWithin(text, columns), expected[columns]) << columns;
  }
  EXPECT_EQ(prefixWithin("E\xCC\x81X", 1), 3u);  // the accent stays with its letter
}

}  // namespace
