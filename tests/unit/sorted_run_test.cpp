#include "store/sorted_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A value ordered by `key` alone, with `tag` telling equal values apart, so the tests see which
// of several equal values was kept.
struct Tagged {
  int key;
  int tag;
  bool operator<(const Tagged& other) const { return key < other.key; }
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

TEST(SortedRun, SortKeepsTheFirstOfEqualValuesWhateverTheStretches) {
  std::mt19937 random(3);
  for (int n : {0, 1, 2, 7, 100, 5000}) {
    for (int stretches : {1, 2, 3, 17, n + 1}) {
      // Ascending stretches with repeats inside and across them, as sales files have.
      std::vector<Tagged> values;
      for (int i = 0; i < n; ++i) {
        const int stretch = i * stretches / (n + 1);
        values.push_back({static_cast<int>(random() % 50) + (i % 7) * 3 - stretch, i});
      }
      std::vector<Tagged> sorted = values;
      sortKeepingFirst(sorted);
      EXPECT_EQ(pairsOf(sorted), pairsOf(firstOfEachKey(values)))
          << "n=" << n << " stretches=" << stretches;
    }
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
