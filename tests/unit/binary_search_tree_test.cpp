#include "store/binary_search_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/date.h"
#include "model/transaction.h"

// Reads the real shape of a tree's nodes, so the tests check the invariants themselves rather
// than the bookkeeping that is meant to keep them.
template <typename T>
class BinarySearchTreeProbe {
 public:
  // The number of levels, counted by walking the nodes (a sorted run by its implicit shape).
  static int depth(const BinarySearchTree<T>& tree) {
    if (tree.links.empty()) return runDepth(tree.values.size());
    return depthOf(tree, tree.root);
  }

  // True iff the tree is a sorted run of strictly ascending values, or linked with every node's
  // size and height matching its children and the children's heights differing by at most one.
  static bool bookkeepingHolds(const BinarySearchTree<T>& tree) {
    if (tree.links.empty()) {
      for (std::size_t i = 1; i < tree.values.size(); ++i) {
        if (!(tree.values[i - 1] < tree.values[i])) return false;
      }
      return true;
    }
    bool holds = tree.links.size() == tree.values.size();
    check(tree, tree.root, holds);
    return holds;
  }

  // True iff the tree is still a sorted run (it has no links).
  static bool isSortedRun(const BinarySearchTree<T>& tree) { return tree.links.empty(); }

 private:
  static constexpr std::uint32_t kNoNode = TreeLinks::kNoNode;
  static int runDepth(std::size_t n) { return n == 0 ? 0 : 1 + runDepth(n / 2); }
  static int depthOf(const BinarySearchTree<T>& tree, std::uint32_t node) {
    if (node == kNoNode) return 0;
    const TreeLinks& links = tree.links[node];
    return 1 + std::max(depthOf(tree, links.left), depthOf(tree, links.right));
  }
  // Returns {size, height} of the subtree as the nodes really are.
  static std::pair<int, int> check(const BinarySearchTree<T>& tree, std::uint32_t node,
                                   bool& holds) {
    if (node == kNoNode) return {0, 0};
    const TreeLinks& links = tree.links[node];
    const auto left = check(tree, links.left, holds);
    const auto right = check(tree, links.right, holds);
    const int size = left.first + right.first + 1;
    const int height = std::max(left.second, right.second) + 1;
    if (links.subtreeSize != size || links.height != height ||
        std::abs(left.second - right.second) > 1) {
      holds = false;
    }
    return {size, height};
  }
};

namespace {

template <typename T>
std::vector<T> readByPosition(const BinarySearchTree<T>& tree) {
  std::vector<T> values;
  for (std::int32_t i = 0; i < tree.size(); ++i) values.push_back(tree.getAt(i));
  return values;
}

// The AVL bound on the number of levels of a tree of n values.
double depthBound(std::size_t n) { return 1.4405 * std::log2(static_cast<double>(n) + 2) - 0.3277; }

TEST(BinarySearchTree, EmptyTreeHasNoPositions) {
  BinarySearchTree<int> tree;
  EXPECT_EQ(tree.size(), 0);
  EXPECT_THROW(tree.getAt(0), std::out_of_range);
  EXPECT_THROW(tree.getAt(-1), std::out_of_range);
}

TEST(BinarySearchTree, GetAtOutsideTheValuesThrowsOutOfRange) {
  BinarySearchTree<int> tree;
  for (int v : {20, 10, 30}) tree.insert(v);
  EXPECT_THROW(tree.getAt(3), std::out_of_range);
  EXPECT_THROW(tree.getAt(-1), std::out_of_range);
  EXPECT_EQ(tree.getAt(2), 30);
}

TEST(BinarySearchTree, EqualValueIsDroppedSilently) {
  BinarySearchTree<int> tree;
  tree.insert(7);
  tree.insert(7);
  EXPECT_EQ(tree.size(), 1);
  EXPECT_EQ(tree.getAt(0), 7);
}

TEST(BinarySearchTree, AnyInsertionOrderReadsBackAscending) {
  const std::vector<std::vector<int>> orders = {{2, 1, 3}, {1, 2, 3}, {3, 2, 1},
                                                {1, 3, 2}, {2, 3, 1}, {3, 1, 2}};
  for (const std::vector<int>& order : orders) {
    BinarySearchTree<int> tree;
    for (int v : order) tree.insert(v);
    EXPECT_EQ(readByPosition(tree), (std::vector<int>{1, 2, 3}));
  }
}

TEST(BinarySearchTree, TradesDifferingOnlyInVolumeAreBothKept) {
  BinarySearchTree<Transaction> tree;
  tree.insert(Transaction("1/3/2017 9:30:00 AM,12.5,200"));
  tree.insert(Transaction("1/3/2017 9:30:00 AM,12.5,100"));
  tree.insert(Transaction("01/03/2017 09:30:00 AM,12.5,100"));
  ASSERT_EQ(tree.size(), 2);
  EXPECT_EQ(tree.getAt(0).getVolume(), 100);
  EXPECT_EQ(tree.getAt(1).getVolume(), 200);
}

TEST(BinarySearchTree, DatesKeepOnePerCalendarDayInOrder) {
  BinarySearchTree<Date> tree;
  for (const char* text : {"1/1/2018", "31/12/2017", "01/01/2018", "1/2/2017", "28/1/2017"}) {
    tree.insert(Date(text));
  }
  std::vector<std::string> written;
  for (const Date& date : readByPosition(tree)) written.push_back(date.toString());
  EXPECT_EQ(written, (std::vector<std::string>{"28/1/2017", "1/2/2017", "31/12/2017", "1/1/2018"}));
}

// Inserts into `changed` values that land on both sides of every node and rotate near the top,
// then checks that `other` still reads back as `before` with its nodes' bookkeeping intact.
void expectUntouchedByInsertsInto(BinarySearchTree<int>& changed,
                                  const BinarySearchTree<int>& other,
                                  const std::vector<int>& before, const std::string& row) {
  for (int v = -50; v < 250; v += 3) changed.insert(v);
  EXPECT_EQ(readByPosition(other), before) << row;
  EXPECT_TRUE(BinarySearchTreeProbe<int>::bookkeepingHolds(other)) << row;
}

TEST(BinarySearchTree, CopiesShareNoNodeInEitherForm) {
  BinarySearchTree<int> linked;
  for (int v = 0; v < 100; ++v) linked.insert(v * 7 % 100);
  ASSERT_FALSE(BinarySearchTreeProbe<int>::isSortedRun(linked));
  std::vector<int> ascending(100);
  for (int v = 0; v < 100; ++v) ascending[static_cast<std::size_t>(v)] = 2 * v;
  const BinarySearchTree<int> run(ascending);

  const std::vector<const BinarySearchTree<int>*> sources = {&linked, &run};
  for (const BinarySearchTree<int>* source : sources) {
    const std::string row = BinarySearchTreeProbe<int>::isSortedRun(*source) ? "run" : "linked";
    const std::vector<int> before = readByPosition(*source);
    BinarySearchTree<int> original(*source);
    BinarySearchTree<int> copy(original);
    expectUntouchedByInsertsInto(copy, original, before, row + ", copy changed");
    BinarySearchTree<int> assigned;
    assigned.insert(-5);
    assigned = original;
    expectUntouchedByInsertsInto(original, assigned, before, row + ", original changed");
  }
}

TEST(BinarySearchTree, CopiesAreDeepAndMovesHandNodesOver) {
  BinarySearchTree<int> original;
  for (int v = 0; v < 100; ++v) original.insert(v * 7 % 100);
  BinarySearchTree<int> copy(original);
  copy.insert(1000);
  EXPECT_EQ(original.size(), 100);
  EXPECT_EQ(copy.size(), 101);

  BinarySearchTree<int> assigned;
  assigned.insert(-5);
  assigned = original;
  EXPECT_EQ(readByPosition(assigned), readByPosition(original));

  BinarySearchTree<int> moved(std::move(copy));
  EXPECT_EQ(moved.size(), 101);
  EXPECT_EQ(copy.size(), 0);  // NOLINT(bugprone-use-after-move): moved-from is specified empty
  assigned = std::move(moved);
  EXPECT_EQ(assigned.size(), 101);
  EXPECT_TRUE(BinarySearchTreeProbe<int>::bookkeepingHolds(assigned));
}

// Against a model: every order of insertion, with many duplicates, reads back as the sorted set
// of the same values, and the tree stays within the AVL depth bound throughout. Ascending inserts
// alone would keep a sorted run, whose depth is arithmetic; one smaller value after the first
// links the tree, so the rest are real ascending inserts into the AVL form.
TEST(BinarySearchTree, MatchesASortedSetAndStaysShallowForEveryInsertionOrder) {
  std::mt19937 random(20170305);
  for (const char* order : {"ascending", "descending", "shuffled"}) {
    for (int n : {1, 2, 3, 10, 100, 1000, 20000}) {
      std::vector<int> values(static_cast<std::size_t>(n));
      for (int& v : values) v = static_cast<int>(random() % static_cast<unsigned>(n / 2 + 1));
      if (std::string(order) == "ascending") {
        std::sort(values.begin(), values.end());
        values.insert(values.begin() + 1, -1);
      }
      if (std::string(order) == "descending") std::sort(values.rbegin(), values.rend());

      BinarySearchTree<int> tree;
      std::set<int> model;
      for (int v : values) {
        tree.insert(v);
        model.insert(v);
      }
      const std::string row = std::string(order) + " n=" + std::to_string(n);
      if (std::string(order) == "ascending") {
        ASSERT_FALSE(BinarySearchTreeProbe<int>::isSortedRun(tree)) << row;
      }
      EXPECT_EQ(readByPosition(tree), std::vector<int>(model.begin(), model.end())) << row;
      EXPECT_EQ(tree.size(), static_cast<std::int32_t>(model.size())) << row;
      EXPECT_LE(BinarySearchTreeProbe<int>::depth(tree), depthBound(model.size())) << row;
      EXPECT_TRUE(BinarySearchTreeProbe<int>::bookkeepingHolds(tree)) << row;
    }
  }
}

TEST(BinarySearchTree, SortedRunIsTakenOverOnlyWhenStrictlyAscending) {
  const BinarySearchTree<int> run(std::vector<int>{1, 4, 9});
  EXPECT_EQ(readByPosition(run), (std::vector<int>{1, 4, 9}));
  EXPECT_TRUE(BinarySearchTreeProbe<int>::isSortedRun(run));
  EXPECT_THROW(BinarySearchTree<int>(std::vector<int>{1, 9, 4}), std::invalid_argument);
  EXPECT_THROW(BinarySearchTree<int>(std::vector<int>{1, 4, 4}), std::invalid_argument);
  EXPECT_EQ(BinarySearchTree<int>(std::vector<int>{}).size(), 0);
}

// A tree that starts as a sorted run and then gets values in every order, repeats included,
// stays a run while values come after the greatest and matches the model once it is linked.
TEST(BinarySearchTree, SortedRunTakesLaterInsertsLikeAnyTree) {
  std::mt19937 random(11);
  for (int n : {1, 2, 5, 64, 1000}) {
    std::vector<int> start(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) start[static_cast<std::size_t>(i)] = 2 * i;
    BinarySearchTree<int> tree(start);
    std::set<int> model(start.begin(), start.end());
    tree.insert(2 * n);  // after the greatest: still a run
    tree.insert(2 * n);
    tree.insert(0);  // a repeat inside the run: dropped, still a run
    model.insert(2 * n);
    EXPECT_TRUE(BinarySearchTreeProbe<int>::isSortedRun(tree)) << n;
    for (int i = 0; i < 3 * n; ++i) {
      const int value = static_cast<int>(random() % static_cast<unsigned>(4 * n + 2)) - 1;
      tree.insert(value);
      model.insert(value);
    }
    EXPECT_EQ(readByPosition(tree), std::vector<int>(model.begin(), model.end())) << n;
    EXPECT_TRUE(BinarySearchTreeProbe<int>::bookkeepingHolds(tree)) << n;
    EXPECT_LE(BinarySearchTreeProbe<int>::depth(tree), depthBound(model.size())) << n;
  }
}

// Reading by position must not depend on which position was read before, nor on inserts between
// reads.
TEST(BinarySearchTree, PositionalReadsInAnyPatternMatchASortedSet) {
  std::mt19937 random(5);
  BinarySearchTree<int> tree;
  std::set<int> model;
  for (int round = 0; round < 2000; ++round) {
    const int value = static_cast<int>(random() % 3000);
    tree.insert(value);
    model.insert(value);
    const std::vector<int> sorted(model.begin(), model.end());
    const auto n = static_cast<std::int32_t>(sorted.size());
    std::int32_t start = static_cast<std::int32_t>(random() % static_cast<unsigned>(n));
    for (std::int32_t i = start; i < n && i < start + 5; ++i) {
      ASSERT_EQ(tree.getAt(i), sorted[static_cast<std::size_t>(i)]) << "run from " << start;
    }
    const std::int32_t anywhere = static_cast<std::int32_t>(random() % static_cast<unsigned>(n));
    ASSERT_EQ(tree.getAt(anywhere), sorted[static_cast<std::size_t>(anywhere)]);
    ASSERT_EQ(tree.getAt(anywhere), sorted[static_cast<std::size_t>(anywhere)]);
  }
  const BinarySearchTree<int> copy(tree);
  EXPECT_EQ(readByPosition(copy), std::vector<int>(model.begin(), model.end()));
}

// The second trade comes before the first, so the tree is linked and the other 999 998 arrive in
// ascending order into the AVL form: the case that degrades an unbalanced tree into a list.
TEST(BinarySearchTree, ADayOfAMillionAscendingTradesStaysShallow) {
  BinarySearchTree<Transaction> tree;
  const int n = 1000000;
  const auto tradeOfVolume = [](int volume) {
    return Transaction(Date(1, 3, 2017), Time(9, 30, 0, true), 1.0, static_cast<double>(volume));
  };
  tree.insert(tradeOfVolume(1));
  tree.insert(tradeOfVolume(0));
  ASSERT_FALSE(BinarySearchTreeProbe<Transaction>::isSortedRun(tree));
  for (int i = 2; i < n; ++i) tree.insert(tradeOfVolume(i));
  EXPECT_EQ(tree.size(), n);
  EXPECT_LE(BinarySearchTreeProbe<Transaction>::depth(tree), depthBound(n));
  EXPECT_TRUE(BinarySearchTreeProbe<Transaction>::bookkeepingHolds(tree));
  EXPECT_EQ(tree.getAt(0).getVolume(), 0);
  EXPECT_EQ(tree.getAt(n - 1).getVolume(), n - 1);
}

}  // namespace
