#include "store/sorted_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The comparisons of Tagged values made so far, so a test can hold a sort to its cost.
std::size_t comparisons = 0;

// A value ordered by `key` alone, with `tag` telling equal values apart, so the tests see which
// of several equal values was kept.
struct Tagged {
  int key;
  int tag;
  bool operator<(const Tagged& other) const {
    ++comparisons;
    return key < other.key;
  }
  bool operator==(const Tagged& other) const { return key == other.key; }
  bool operator>(const Tagged& other) const { return other < *this; }
};

std::vector<std::pair<int, int>> pairsOf(const std::vector<Tagged>& values) {
  std::vector<std::pair<int, int>> pairs;
  for (const Tagged& v : values) pairs.emplace_back(v.key, v.tag);
  return pairs;
}

// The model: a stable sort, then the first of each group of equal keys.
std::vector<Tagged> firstOfEachKey(std::vector<Tagged> values) {
  std::stable_sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// `n` values in `stretches` ascending stretches of about equal length, tagged in order. Keys
// repeat inside and across stretches, and every stretch starts below where the one before ended,
// as in a sales file broken where its clock's order and the trade order differ.
std::vector<Tagged> inAscendingStretches(int n, int stretches, std::mt19937& random) {
  std::vector<int> keys;
  for (int i = 0; i < n; ++i) keys.push_back(static_cast<int>(random() % 200));
  for (int s = 0; s < stretches; ++s) {
    const auto first = keys.begin() + static_cast<std::ptrdiff_t>(s) * n / stretches;
    const auto last = keys.begin() + static_cast<std::ptrdiff_t>(s + 1) * n / stretches;
    std::sort(first, last);
    if (first != last && s > 0) *first = std::min(*first, *(first - 1) - 1);
  }
  std::vector<Tagged> values;
  for (int i = 0; i < n; ++i) values.push_back({keys[static_cast<std::size_t>(i)], i});
  return values;
}

// `n` values in no particular order, with repeats: many short stretches.
std::vector<Tagged> inNoOrder(int n, std::mt19937& random) {
  std::vector<Tagged> values;
  for (int i = 0; i < n; ++i) values.push_back({static_cast<int>(random() % 50), i});
  return values;
}

// The number of maximal ascending stretches, to show a fixture is what it claims.
int stretchesOf(const std::vector<Tagged>& values) {
  int stretches = values.empty() ? 0 : 1;
  for (std::size_t i = 1; i < values.size(); ++i) stretches += values[i].key < values[i - 1].key;
  return stretches;
}

// From one stretch to no order at all, so both the merge of stretches and the plain sort run.
TEST(SortedRun, SortKeepsTheFirstOfEqualValuesWhateverTheStretches) {
  std::mt19937 random(3);
  for (int n : {0, 1, 2, 7, 100, 5000}) {
    for (int stretches : {1, 2, 3, 17, 0}) {  // 0: no order
      const std::vector<Tagged> values =
          stretches == 0 ? inNoOrder(n, random)
                         : inAscendingStretches(n, std::min(stretches, n), random);
      std::vector<Tagged> sorted = values;
      sortKeepingFirst(sorted);
      EXPECT_EQ(pairsOf(sorted), pairsOf(firstOfEachKey(values)))
          << "n=" << n << " stretches=" << stretches;
    }
  }
}

// r long stretches are merged, not sorted afresh: one scan to find them, one per level of
// merging (ceil(log2 r) levels of fewer than n comparisons each, besides the two binary searches
// a merge makes for where the stretches overlap), one to drop repeats. Handing the same values to
// the plain stable sort instead costs 1.6 to 4 times this bound in these rows, so the bound tells
// the two paths apart.
TEST(SortedRun, FewLongStretchesAreMergedInNLogRComparisons) {
  std::mt19937 random(21);
  const struct {
    int n;
    int stretches;
  } rows[] = {{1000, 1}, {1000, 2}, {5000, 3}, {5000, 4}, {20000, 8}, {20000, 60}};
  for (const auto& row : rows) {
    const std::vector<Tagged> values = inAscendingStretches(row.n, row.stretches, random);
    ASSERT_EQ(stretchesOf(values), row.stretches) << "n=" << row.n;
    int levels = 0;
    while ((1 << levels) < row.stretches) ++levels;
    int searchSteps = 1;
    while ((1 << searchSteps) < row.n) ++searchSteps;
    const auto searches = static_cast<std::size_t>(row.stretches * 2 * (searchSteps + 1));
    std::vector<Tagged> sorted = values;
    comparisons = 0;
    sortKeepingFirst(sorted);
    EXPECT_LE(comparisons,
              static_cast<std::size_t>(row.n) * static_cast<std::size_t>(levels + 2) + searches)
        << "n=" << row.n << " stretches=" << row.stretches;
    EXPECT_EQ(pairsOf(sorted), pairsOf(firstOfEachKey(values)))
        << "n=" << row.n << " stretches=" << row.stretches;
  }
}

TEST(SortedRun, MergeKeepsTheValueOfTheEarliestRun) {
  const std::vector<std::vector<Tagged>> runs = {
      {{1, 0}, {4, 0}, {9, 0}},
      {{1, 1}, {2, 1}, {9, 1}},
      {},
      {{0, 3}, {2, 3}, {4, 3}, {10, 3}},
      {{9, 4}},
  };
  EXPECT_EQ(pairsOf(mergeKeepingFirst(runs)),
            (std::vector<std::pair<int, int>>{{0, 3}, {1, 0}, {2, 1}, {4, 0}, {9, 0}, {10, 3}}));
  EXPECT_TRUE(mergeKeepingFirst(std::vector<std::vector<Tagged>>{}).empty());
}

TEST(SortedRun, MergeOfManyRandomRunsMatchesTheModel) {
  std::mt19937 random(8);
  std::vector<std::vector<Tagged>> runs(13);
  std::vector<Tagged> inLoadOrder;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (int i = 0; i < 300; ++i) {
      runs[r].push_back({static_cast<int>(random() % 1000), static_cast<int>(r)});
    }
    sortKeepingFirst(runs[r]);
    inLoadOrder.insert(inLoadOrder.end(), runs[r].begin(), runs[r].end());
  }
  EXPECT_EQ(pairsOf(mergeKeepingFirst(runs)), pairsOf(firstOfEachKey(inLoadOrder)));
}

}  // namespace
