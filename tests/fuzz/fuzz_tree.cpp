// The ordered tree against a plain model, a std::set<int>, under whatever sequence of operations
// the fuzzer's bytes spell. Three trees are kept side by side with a model each, so that copies
// and moves between them can be checked to share nothing. Each operation is one byte, most of
// them followed by an argument byte or two:
//   insert a value, read a position, read all positions in turn (the cached path) or backwards,
//   read out of range, copy-construct, copy-assign, move-construct, move-assign, assign a tree to
//   itself, build from a strictly ascending run, try to build from a run that is not.
// After every operation the tree's size must be the model's, and a read must give the model's
// value at that position; reads out of range must throw std::out_of_range, and a run that is not
// strictly ascending must be refused with std::invalid_argument.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/binary_search_tree.h"
#include "tests/fuzz/fuzz_support.h"

// Reads the tree's nodes, which the tree lets a class of this name do, to check the bookkeeping
// of the linked form: invariants 1 to 3 of the tree's header, and that every node of the pool is
// in the tree exactly once.
template <typename T>
class BinarySearchTreeProbe {
 public:
  // Empty when the shape is sound, otherwise what is wrong with it.
  static std::string problems(const BinarySearchTree<T>& tree) {
    if (tree.links.empty()) return "";  // a sorted run, whose order the reads check
    if (tree.links.size() != tree.values.size()) return "links and values differ in number";
    std::vector<bool> seen(tree.values.size(), false);
    std::string found;
    const T* previous = nullptr;
    walk(tree, tree.root, seen, previous, found);
    if (found.empty() && std::find(seen.begin(), seen.end(), false) != seen.end()) {
      found = "a node of the pool is not in the tree";
    }
    return found;
  }

 private:
  static constexpr std::uint32_t kNoNode = TreeLinks::kNoNode;

  // Walks the subtree in order; returns its height and counts its nodes in `size`.
  static std::int32_t walk(const BinarySearchTree<T>& tree, std::uint32_t node,
                           std::vector<bool>& seen, const T*& previous, std::string& found,
                           std::int32_t* size = nullptr) {
    if (node == kNoNode || !found.empty()) {
      if (size != nullptr) *size = 0;
      return 0;
    }
    if (node >= seen.size() || seen[node]) {
      found = "a link leads outside the pool or to a node twice";
      return 0;
    }
    seen[node] = true;
    const TreeLinks& links = tree.links[node];
    std::int32_t leftSize = 0;
    std::int32_t rightSize = 0;
    const std::int32_t leftHeight = walk(tree, links.left, seen, previous, found, &leftSize);
    if (previous != nullptr && !(*previous < tree.values[node])) {
      found = "the in-order walk is not strictly ascending";
    }
    previous = &tree.values[node];
    const std::int32_t rightHeight = walk(tree, links.right, seen, previous, found, &rightSize);
    if (!found.empty()) return 0;
    if (links.subtreeSize != leftSize + rightSize + 1) found = "a subtree size is wrong";
    if (links.height != std::max(leftHeight, rightHeight) + 1) found = "a height is wrong";
    if (leftHeight - rightHeight > 1 || rightHeight - leftHeight > 1)
      found = "a node is unbalanced";
    if (size != nullptr) *size = leftSize + rightSize + 1;
    return links.height;
  }
};

namespace {

constexpr std::size_t kTrees = 3;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
  bool empty() const { return at == size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  // A value from one byte, so that repeats are common, or now and then from four.
  int value() {
    const std::uint8_t kind = next();
    if (kind < 224) return static_cast<int>(kind) - 112;
    std::uint32_t wide = 0;
    for (int i = 0; i < 4; ++i) wide = wide << 8 | next();
    return static_cast<int>(wide);
  }

 private:
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

class Run {
 public:
  explicit Run(std::string_view input) : input(input) {}

  void operate(Bytes& bytes) {
    const std::uint8_t op = bytes.next();
    const std::size_t a = bytes.next() % kTrees;
    switch (op % 12) {
      case 0:
      case 1:
      case 2: {  // insert, the most common operation
        const int value = bytes.value();
        trees[a].insert(value);
        models[a].insert(value);
        break;
      }
      case 3: {  // one position
        if (models[a].empty()) break;
        const std::size_t index = bytes.next() % models[a].size();
        checkAt(a, index);
        break;
      }
      case 4:  // every position in turn, as the queries read a day
        checkInOrder(a);
        break;
      case 5: {  // every position backwards, which walks from the root each time
        const std::vector<int> expected(models[a].begin(), models[a].end());
        for (std::size_t i = expected.size(); i > 0; --i) checkAt(a, i - 1, expected[i - 1]);
        break;
      }
      case 6: {  // out of range on either side
        const std::int32_t size = trees[a].size();
        const std::int32_t wrongs[] = {-1,
                                       size,
                                       size + 1,
                                       std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max(),
                                       -1 - static_cast<std::int32_t>(bytes.next())};
        for (const std::int32_t wrong : wrongs) checkOutOfRange(a, wrong);
        break;
      }
      case 7: {  // copy-construct into another slot
        const std::size_t b = bytes.next() % kTrees;
        BinarySearchTree<int> copy(trees[a]);
        trees[b] = std::move(copy);
        models[b] = models[a];
        break;
      }
      case 8: {  // copy-assign, self-assignment included
        const std::size_t b = bytes.next() % kTrees;
        trees[b] = trees[a];
        models[b] = models[a];
        break;
      }
      case 9: {  // move-construct and move-assign: the source is left empty
        const std::size_t b = bytes.next() % kTrees;
        if (a == b) break;
        if (bytes.next() % 2 == 0) {
          BinarySearchTree<int> taken(std::move(trees[a]));
          trees[b] = std::move(taken);
        } else {
          trees[b] = std::move(trees[a]);
        }
        models[b] = std::move(models[a]);
        models[a].clear();
        checkSize(a, "a tree moved from");
        break;
      }
      case 10: {  // a strictly ascending run taken over as it is
        std::set<int> values;
        for (std::uint8_t n = bytes.next() % 40; n > 0; --n) values.insert(bytes.value());
        trees[a] = BinarySearchTree<int>(std::vector<int>(values.begin(), values.end()));
        models[a] = std::move(values);
        break;
      }
      case 11: {  // a run that is not strictly ascending is refused
        std::vector<int> values;
        for (std::uint8_t n = bytes.next() % 16; n > 0; --n) values.push_back(bytes.value());
        const bool ascending = std::adjacent_find(values.begin(), values.end(), [](int x, int y) {
                                 return !(x < y);
                               }) == values.end();
        bool refused = false;
        try {
          BinarySearchTree<int> tree(values);
          if (ascending) {
            trees[a] = std::move(tree);
            models[a] = std::set<int>(values.begin(), values.end());
          }
        } catch (const std::invalid_argument&) {
          refused = true;
        }
        if (refused == ascending) {
          fail(ascending ? "a strictly ascending run was refused"
                         : "a run that is not strictly ascending was taken");
        }
        break;
      }
    }
    checkSize(a, "after an operation");
  }

  // The whole contents of every tree, at the end of the input.
  void checkAll() {
    for (std::size_t t = 0; t < kTrees; ++t) {
      checkSize(t, "at the end");
      checkInOrder(t);
      const std::string problems = BinarySearchTreeProbe<int>::problems(trees[t]);
      if (!problems.empty()) fail("tree " + std::to_string(t) + ": " + problems);
    }
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { failWith("fuzz_tree", what, input); }

  void checkSize(std::size_t t, const char* when) const {
    if (static_cast<std::size_t>(trees[t].size()) != models[t].size()) {
      fail(std::string("tree ") + std::to_string(t) + " " + when + ": size " +
           std::to_string(trees[t].size()) + ", model " + std::to_string(models[t].size()));
    }
  }

  void checkAt(std::size_t t, std::size_t index) const {
    checkAt(t, index, *std::next(models[t].begin(), static_cast<std::ptrdiff_t>(index)));
  }

  void checkInOrder(std::size_t t) const {
    std::size_t index = 0;
    for (const int expected : models[t]) checkAt(t, index++, expected);
  }

  void checkAt(std::size_t t, std::size_t index, int expected) const {
    const int got = trees[t].getAt(static_cast<std::int32_t>(index));
    if (got != expected) {
      fail("tree " + std::to_string(t) + " position " + std::to_string(index) + ": " +
           std::to_string(got) + ", model " + std::to_string(expected));
    }
  }

  void checkOutOfRange(std::size_t t, std::int32_t index) const {
    try {
      (void)trees[t].getAt(index);
    } catch (const std::out_of_range&) {
      return;
    }
    fail("tree " + std::to_string(t) + " of size " + std::to_string(trees[t].size()) +
         " read position " + std::to_string(index) + " without std::out_of_range");
  }

  std::string_view input;
  std::array<BinarySearchTree<int>, kTrees> trees;
  std::array<std::set<int>, kTrees> models;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run(std::string_view(reinterpret_cast<const char*>(data), size));
  Bytes bytes(data, size);
  while (!bytes.empty()) run.operate(bytes);
  run.checkAll();
  return 0;
}
