#pragma once

// An ordered set of values read back by zero-based ascending position: the market keeps each
// day's trades in one, and every query copies a day into a fresh one and reads it 0, 1, ..., n-1.
// It is an order-statistic AVL tree. Invariants, for every node:
//   1. every value in its left subtree is less than its data and every value in its right subtree
//      is greater, so no two values are equal and the in-order walk is strictly ascending;
//   2. subtreeSize is the number of nodes in the subtree it tops, so one walk down finds a
//      position;
//   3. height is one more than the taller child's, and the children's heights differ by at most
//      one, so the depth stays below 1.45 log2(n + 2) whatever the order of insertion.
// The tree alone owns its nodes: copies are deep, moves hand the nodes over, and no two trees
// ever share a node. getAt remembers the path to the position it last returned, so reading
// positions 0, 1, ..., n-1 in turn costs O(n) in all instead of O(n log n) of cold walks from the
// root; the remembered path is a cache and changes nothing a caller can see. Single-threaded.
// REQUIRES of T: copying, and ==, >, < of which exactly one holds for any two values.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

template <typename T>
struct TreeNode {
  T data;
  TreeNode* left = nullptr;
  TreeNode* right = nullptr;
  std::int32_t subtreeSize = 1;
  std::int32_t height = 1;
};

template <typename T>
class BinarySearchTree {
 public:
  BinarySearchTree() = default;
  ~BinarySearchTree() { destroySubtree(root); }

  // Deep copy with the same values and shape. O(n).
  BinarySearchTree(const BinarySearchTree& other) : root(copySubtree(other.root)) {}
  BinarySearchTree& operator=(const BinarySearchTree& other) {
    BinarySearchTree copy(other);
    std::swap(root, copy.root);
    forgetPath();
    return *this;
  }
  // Takes the nodes over; `other` is left empty. O(1).
  BinarySearchTree(BinarySearchTree&& other) noexcept : root(std::exchange(other.root, nullptr)) {
    other.forgetPath();
  }
  BinarySearchTree& operator=(BinarySearchTree&& other) noexcept {
    BinarySearchTree taken(std::move(other));
    std::swap(root, taken.root);
    forgetPath();
    return *this;
  }

  // Adds a copy of `value` unless an equal value is present; then the tree is unchanged. If
  // allocation fails the tree is left as it was. O(log n) worst case.
  void insert(T value) {
    bool added = false;
    root = insertInto(root, value, added);
    if (added) forgetPath();
  }

  // The number of values. O(1).
  std::int32_t size() const { return sizeOf(root); }

  // A copy of the value at zero-based ascending position `index`. Throws std::out_of_range unless
  // 0 <= index < size(). O(log n) worst case; amortized O(1) right after getAt(index - 1).
  T getAt(std::int32_t index) const {
    if (index < 0 || index >= size()) {
      throw std::out_of_range("BinarySearchTree::getAt: position " + std::to_string(index) +
                              " outside a tree of " + std::to_string(size()) + " values");
    }
    if (pathIndex >= 0 && index == pathIndex + 1) {
      stepToNextPosition();
    } else if (index != pathIndex) {
      walkFromRootTo(index);
    }
    return path.back()->data;
  }

 private:
  using Node = TreeNode<T>;
  // Lets tests check the invariants against the real shape of the nodes.
  template <typename>
  friend class BinarySearchTreeProbe;

  static std::int32_t sizeOf(const Node* node) { return node ? node->subtreeSize : 0; }
  static std::int32_t heightOf(const Node* node) { return node ? node->height : 0; }

  void forgetPath() const {
    path.clear();
    pathIndex = -1;
  }

  // Records the path from the root down to the node at `index`.
  void walkFromRootTo(std::int32_t index) const {
    forgetPath();  // stays forgotten if a push fails
    const std::int32_t target = index;
    const Node* node = root;
    for (;;) {
      path.push_back(node);
      const std::int32_t leftSize = sizeOf(node->left);
      if (index == leftSize) {
        pathIndex = target;
        return;
      }
      if (index < leftSize) {
        node = node->left;
      } else {
        index -= leftSize + 1;
        node = node->right;
      }
    }
  }

  // Moves the recorded path to the in-order successor. REQUIRES: a successor exists.
  void stepToNextPosition() const {
    const std::int32_t next = pathIndex + 1;
    pathIndex = -1;  // until the path is whole again, in case a push fails
    const Node* node = path.back();
    if (node->right != nullptr) {
      for (node = node->right; node != nullptr; node = node->left) path.push_back(node);
    } else {
      const Node* child = node;
      path.pop_back();
      while (path.back()->right == child) {
        child = path.back();
        path.pop_back();
      }
    }
    pathIndex = next;
  }

  // Recomputes the node's size and height from its children's.
  static void refresh(Node* node) {
    node->subtreeSize = sizeOf(node->left) + sizeOf(node->right) + 1;
    const std::int32_t leftHeight = heightOf(node->left);
    const std::int32_t rightHeight = heightOf(node->right);
    node->height = (leftHeight > rightHeight ? leftHeight : rightHeight) + 1;
  }

  static Node* rotateRight(Node* top) {
    Node* newTop = top->left;
    top->left = newTop->right;
    newTop->right = top;
    refresh(top);
    refresh(newTop);
    return newTop;
  }

  static Node* rotateLeft(Node* top) {
    Node* newTop = top->right;
    top->right = newTop->left;
    newTop->left = top;
    refresh(top);
    refresh(newTop);
    return newTop;
  }

  // Restores invariant 3 at `node` after one of its subtrees grew by one level; returns the top.
  static Node* rebalance(Node* node) {
    refresh(node);
    const std::int32_t balance = heightOf(node->left) - heightOf(node->right);
    if (balance > 1) {
      if (heightOf(node->left->left) < heightOf(node->left->right)) {
        node->left = rotateLeft(node->left);
      }
      return rotateRight(node);
    }
    if (balance < -1) {
      if (heightOf(node->right->right) < heightOf(node->right->left)) {
        node->right = rotateRight(node->right);
      }
      return rotateLeft(node);
    }
    return node;
  }

  // Inserts into the subtree topped by `node` and returns its new top. Nothing is changed before
  // the new leaf exists, so a failed allocation leaves the tree intact. Recursion depth is the
  // tree's height, O(log n).
  static Node* insertInto(Node* node, T& value, bool& added) {
    if (node == nullptr) {
      added = true;
      return new Node{std::move(value)};
    }
    if (node->data == value) return node;
    if (node->data > value) {
      node->left = insertInto(node->left, value, added);
    } else {
      node->right = insertInto(node->right, value, added);
    }
    return added ? rebalance(node) : node;
  }

  static Node* copySubtree(const Node* source) {
    if (source == nullptr) return nullptr;
    Node* copy = new Node{source->data, nullptr, nullptr, source->subtreeSize, source->height};
    try {
      copy->left = copySubtree(source->left);
      copy->right = copySubtree(source->right);
    } catch (...) {
      destroySubtree(copy);
      throw;
    }
    return copy;
  }

  // Frees the subtree hanging from `link` and nulls the link. Recursion depth is O(log n).
  static void destroySubtree(Node*& link) {
    if (link == nullptr) return;
    destroySubtree(link->left);
    destroySubtree(link->right);
    delete link;
    link = nullptr;
  }

  Node* root = nullptr;
  // The path from the root to the node at position pathIndex (-1: no path), kept by getAt.
  mutable std::vector<const Node*> path;
  mutable std::int32_t pathIndex = -1;
};
