#pragma once

// An ordered set of values read back by zero-based ascending position: the market keeps each
// day's trades in one, and the queries read a day 0, 1, ..., n-1. The nodes live in one pool
// owned by the tree, addressed by 32-bit indices: values[i] is node i's value. The tree is in one
// of two forms, and nothing a caller can see tells them apart:
//   - a sorted run: `links` is empty and values are strictly ascending, so the tree is perfectly
//     balanced with an implicit shape (the middle of a range is its top) and position i is
//     values[i]. A day built by the loader, and any tree filled in ascending order, stays so, at
//     the cost of its values alone;
//   - linked: links[i] holds node i's children, and the tree is an order-statistic AVL tree.
//     The first insertion that does not come after the greatest value turns a run into this form
//     in O(n).
// Invariants of the linked form, for every node:
//   1. every value in its left subtree is less than its value and every value in its right subtree
//      is greater, so no two values are equal and the in-order walk is strictly ascending;
//   2. subtreeSize is the number of nodes in the subtree it tops, so one walk down finds a
//      position;
//   3. height is one more than the taller child's, and the children's heights differ by at most
//      one, so the depth stays below 1.45 log2(n + 2) whatever the order of insertion.
// The tree alone owns its pool: copies are deep (a copy of the pool), moves hand it over and leave
// the source empty. In the linked form getAt remembers the path to the position it last returned,
// so reading positions in turn costs O(1) each; that path is a cache and changes nothing a caller
// can see. A tree may be read by several threads only while nobody inserts.
// Costs: insert O(log n) worst case, amortized O(1) while it extends a sorted run, plus O(n) once
// when a run becomes linked; getAt O(1) in a run, O(log n) worst case linked and amortized O(1)
// reading positions in turn; size O(1); taking a run over O(n); copy O(n); move O(1).
// REQUIRES of T: copying, and ==, >, < of which exactly one holds for any two values.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The children and bookkeeping of one node of the linked form; kNoNode marks a missing child.
struct TreeLinks {
  static constexpr std::uint32_t kNoNode = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t left = kNoNode;
  std::uint32_t right = kNoNode;
  std::int32_t subtreeSize = 1;
  std::int32_t height = 1;
};

template <typename T>
class BinarySearchTree {
 public:
  // The largest number of values a tree holds: positions and sizes are 32-bit.
  static constexpr std::size_t kMaxSize = std::numeric_limits<std::int32_t>::max();

  BinarySearchTree() = default;

  // Takes `ascending` over as a sorted run. Throws std::invalid_argument unless its values are
  // strictly ascending, and std::length_error beyond kMaxSize values. O(n) to check, no copy.
  explicit BinarySearchTree(std::vector<T> ascending) : values(std::move(ascending)) {
    if (values.size() > kMaxSize) {
      values.clear();
      throw std::length_error("BinarySearchTree: more values than 32-bit positions can address");
    }
    for (std::size_t i = 1; i < values.size(); ++i) {
      if (!(values[i - 1] < values[i])) {
        values.clear();
        throw std::invalid_argument("BinarySearchTree: a sorted run must be strictly ascending");
      }
    }
  }

  // Deep copies: the pool is copied. O(n).
  BinarySearchTree(const BinarySearchTree&) = default;
  BinarySearchTree& operator=(const BinarySearchTree&) = default;
  // Takes the pool over; `other` is left empty. O(1).
  BinarySearchTree(BinarySearchTree&& other) noexcept { swap(other); }
  BinarySearchTree& operator=(BinarySearchTree&& other) noexcept {
    BinarySearchTree taken(std::move(other));
    swap(taken);
    return *this;
  }

  // Adds a copy of `value` unless an equal value is present; then the tree is unchanged. If
  // allocation fails the tree is left as it was. Throws std::length_error when the tree already
  // holds kMaxSize values. O(log n) worst case (amortized O(1) after the greatest value), plus
  // O(n) once when a sorted run becomes linked.
  void insert(T value) {
    if (links.empty()) {
      if (values.empty() || values.back() < value) return appendToRun(std::move(value));
      if (runContains(value)) return;
      linkRun();
    }
    if (values.size() >= kMaxSize) throw std::length_error("BinarySearchTree: tree is full");
    values.push_back(std::move(value));
    try {
      links.emplace_back();
    } catch (...) {
      values.pop_back();
      throw;
    }
    const auto added = static_cast<std::uint32_t>(values.size() - 1);
    bool isNew = false;
    root = insertNode(root, added, isNew);
    if (isNew) {
      forgetPath();
    } else {
      links.pop_back();
      values.pop_back();
    }
  }

  // The number of values. O(1).
  std::int32_t size() const { return static_cast<std::int32_t>(values.size()); }

  // The bytes the tree holds on the heap: its values and its links, as allocated. O(1).
  std::size_t heapBytes() const {
    return values.capacity() * sizeof(T) + links.capacity() * sizeof(TreeLinks);
  }

  // The value at zero-based ascending position `index`, valid until the next insert (copy it to
  // keep it). Throws std::out_of_range unless 0 <= index < size(). O(1) for a sorted run;
  // O(log n) worst case when linked, amortized O(1) right after getAt(index - 1).
  const T& getAt(std::int32_t index) const {
    // A sorted run is read in place at once; the error's text is made out of line, so that the
    // whole stays small enough to inline into a loop over a day.
    if (links.empty() && static_cast<std::uint32_t>(index) < values.size()) {
      return values[static_cast<std::size_t>(index)];
    }
    if (index < 0 || index >= size()) throwOutside(index);
    if (pathIndex >= 0 && index == pathIndex + 1) {
      stepToNextPosition();
    } else if (index != pathIndex) {
      walkFromRootTo(index);
    }
    return values[path.back()];
  }

 private:
  [[noreturn, gnu::noinline, gnu::cold]] void throwOutside(std::int32_t index) const {
    throw std::out_of_range("BinarySearchTree::getAt: position " + std::to_string(index) +
                            " outside a tree of " + std::to_string(size()) + " values");
  }

  static constexpr std::uint32_t kNoNode = TreeLinks::kNoNode;
  // Lets tests check the invariants against the real shape of the nodes.
  template <typename>
  friend class BinarySearchTreeProbe;

  void swap(BinarySearchTree& other) noexcept {
    values.swap(other.values);
    links.swap(other.links);
    std::swap(root, other.root);
    path.swap(other.path);
    std::swap(pathIndex, other.pathIndex);
  }

  void appendToRun(T value) {
    if (values.size() >= kMaxSize) throw std::length_error("BinarySearchTree: tree is full");
    values.push_back(std::move(value));
  }

  bool runContains(const T& value) const {
    const auto found = std::lower_bound(values.begin(), values.end(), value,
                                        [](const T& a, const T& b) { return a < b; });
    return found != values.end() && *found == value;
  }

  // Gives a sorted run the links of its implicit, perfectly balanced shape. O(n).
  void linkRun() {
    links.resize(values.size());
    root = linkRange(0, static_cast<std::uint32_t>(values.size()));
    forgetPath();
  }

  // Links positions [first, last) as a balanced subtree and returns its top.
  std::uint32_t linkRange(std::uint32_t first, std::uint32_t last) {
    if (first == last) return kNoNode;
    const std::uint32_t middle = first + (last - first) / 2;
    TreeLinks& node = links[middle];
    node.left = linkRange(first, middle);
    node.right = linkRange(middle + 1, last);
    refresh(middle);
    return middle;
  }

  std::int32_t sizeOf(std::uint32_t node) const {
    return node == kNoNode ? 0 : links[node].subtreeSize;
  }
  std::int32_t heightOf(std::uint32_t node) const {
    return node == kNoNode ? 0 : links[node].height;
  }

  void forgetPath() const {
    path.clear();
    pathIndex = -1;
  }

  // Records the path from the root down to the node at `index`.
  void walkFromRootTo(std::int32_t index) const {
    forgetPath();  // stays forgotten if a push fails
    const std::int32_t target = index;
    std::uint32_t node = root;
    for (;;) {
      path.push_back(node);
      const std::int32_t leftSize = sizeOf(links[node].left);
      if (index == leftSize) {
        pathIndex = target;
        return;
      }
      if (index < leftSize) {
        node = links[node].left;
      } else {
        index -= leftSize + 1;
        node = links[node].right;
      }
    }
  }

  // Moves the recorded path to the in-order successor. REQUIRES: a successor exists.
  void stepToNextPosition() const {
    assert(pathIndex >= 0 && pathIndex + 1 < size() && !path.empty());
    const std::int32_t next = pathIndex + 1;
    pathIndex = -1;  // until the path is whole again, in case a push fails
    std::uint32_t node = path.back();
    if (links[node].right != kNoNode) {
      for (node = links[node].right; node != kNoNode; node = links[node].left) {
        path.push_back(node);
      }
    } else {
      std::uint32_t child = node;
      path.pop_back();
      while (links[path.back()].right == child) {
        child = path.back();
        path.pop_back();
      }
    }
    pathIndex = next;
  }

  // Recomputes the node's size and height from its children's.
  void refresh(std::uint32_t node) {
    TreeLinks& self = links[node];
    self.subtreeSize = sizeOf(self.left) + sizeOf(self.right) + 1;
    self.height = std::max(heightOf(self.left), heightOf(self.right)) + 1;
  }

  std::uint32_t rotateRight(std::uint32_t top) {
    const std::uint32_t newTop = links[top].left;
    links[top].left = links[newTop].right;
    links[newTop].right = top;
    refresh(top);
    refresh(newTop);
    return newTop;
  }

  std::uint32_t rotateLeft(std::uint32_t top) {
    const std::uint32_t newTop = links[top].right;
    links[top].right = links[newTop].left;
    links[newTop].left = top;
    refresh(top);
    refresh(newTop);
    return newTop;
  }

  // Restores invariant 3 at `node` after one of its subtrees grew by one level; returns the top.
  std::uint32_t rebalance(std::uint32_t node) {
    refresh(node);
    const std::int32_t balance = heightOf(links[node].left) - heightOf(links[node].right);
    if (balance > 1) {
      const std::uint32_t left = links[node].left;
      if (heightOf(links[left].left) < heightOf(links[left].right)) {
        links[node].left = rotateLeft(left);
      }
      return rotateRight(node);
    }
    if (balance < -1) {
      const std::uint32_t right = links[node].right;
      if (heightOf(links[right].right) < heightOf(links[right].left)) {
        links[node].right = rotateRight(right);
      }
      return rotateLeft(node);
    }
    return node;
  }

  // Hangs the already allocated node `added` into the subtree topped by `node` and returns the
  // subtree's new top; isNew stays false when an equal value is found, and nothing is changed
  // then. The pool does not grow here, so indices and references stay valid. Recursion depth is
  // the tree's height, O(log n).
  std::uint32_t insertNode(std::uint32_t node, std::uint32_t added, bool& isNew) {
    if (node == kNoNode) {
      isNew = true;
      return added;
    }
    const T& value = values[added];
    if (values[node] == value) return node;
    if (values[node] > value) {
      const std::uint32_t child = insertNode(links[node].left, added, isNew);
      links[node].left = child;
    } else {
      const std::uint32_t child = insertNode(links[node].right, added, isNew);
      links[node].right = child;
    }
    return isNew ? rebalance(node) : node;
  }

  std::vector<T> values;
  std::vector<TreeLinks> links;
  std::uint32_t root = kNoNode;
  // The path from the root to the node at position pathIndex (-1: no path), kept by getAt.
  mutable std::vector<std::uint32_t> path;
  mutable std::int32_t pathIndex = -1;
};
