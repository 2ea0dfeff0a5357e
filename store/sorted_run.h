#pragma once

// Sorted runs: the form in which the loader gathers a day's trades before it hands them to the
// store as one tree. A run is a vector in strictly ascending order; of values that compare equal
// it keeps the first met, which for trades is the first in load order (equal trades may still
// differ in how they print, as -0 and 0 do).
// Costs: sortKeepingFirst O(n log r) for r ascending stretches, with a buffer of at most n values
// while it merges, and O(n log n) for values in no order; mergeKeepingFirst O(n + m) for two runs
// and O(n log k) for k runs of n values in all.
// REQUIRES of T: moving, and a strict weak order through <; two values are equal when neither is
// less.

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

// Merges the neighbouring ascending stretches [first, middle) and [middle, last) in place; of
// equal values those of the left stretch come first. Only the tail of the left stretch that the
// right one overtakes is moved out, into `room`, and only the head of the right stretch that
// falls below the left one's end is merged: a day listed in clock order moves its noon hour and
// what follows it, not the morning.
template <typename T, typename Iterator>
void mergeNeighbours(Iterator first, Iterator middle, Iterator last, std::vector<T>& room) {
  if (first == middle || middle == last || !(*middle < *(middle - 1))) return;
  first = std::upper_bound(first, middle, *middle);
  last = std::lower_bound(middle, last, *(middle - 1));
  room.assign(std::make_move_iterator(first), std::make_move_iterator(middle));
  auto out = first;
  auto left = room.begin();
  auto right = middle;
  while (left != room.end() && right != last) {
    if (*right < *left) {
      *out++ = std::move(*right++);
    } else {
      *out++ = std::move(*left++);
    }
  }
  std::move(left, room.end(), out);  // what is left of the right stretch is in its place already
}

// Sorts [first, last) into a run: ascending, equal values kept in their order and then all but
// the first dropped; returns the run's new end. It merges the ascending stretches already there,
// neighbours pair by pair, so r stretches cost O(n log r): a sales file lists its trades in time
// order, broken only where its clock's order and the trade order differ (the noon hour, which
// sorts last in its half). Values in no particular order (many short stretches) are left to a
// plain stable sort, O(n log n). `room` is the merge's buffer, kept by a caller that sorts often.
template <typename T, typename Iterator>
Iterator sortRunKeepingFirst(Iterator first, Iterator last, std::vector<T>& room) {
  const auto less = [](const T& a, const T& b) { return a < b; };
  const auto size = static_cast<std::size_t>(last - first);
  std::vector<std::size_t> bounds = {0};  // where each ascending stretch starts, then the end
  constexpr std::size_t kShortestWorthMerging = 64;  // values per stretch, on average
  for (std::size_t i = 1; i < size; ++i) {
    if (first[i] < first[i - 1]) bounds.push_back(i);
  }
  bounds.push_back(size);
  const auto at = [first](std::size_t i) { return first + static_cast<std::ptrdiff_t>(i); };
  if (bounds.size() * kShortestWorthMerging > size + kShortestWorthMerging) {
    std::stable_sort(first, last, less);
  } else {
    while (bounds.size() > 2) {
      std::vector<std::size_t> merged = {0};
      std::size_t i = 0;
      for (; i + 2 < bounds.size(); i += 2) {
        mergeNeighbours(at(bounds[i]), at(bounds[i + 1]), at(bounds[i + 2]), room);
        merged.push_back(bounds[i + 2]);
      }
      if (i + 1 < bounds.size()) merged.push_back(bounds[i + 1]);  // an odd stretch waits a level
      bounds = std::move(merged);
    }
  }
  return std::unique(first, last, [](const T& a, const T& b) { return !(a < b); });
}

// sortRunKeepingFirst over the whole of `values`, with a buffer of its own.
template <typename T>
void sortStretchesKeepingFirst(std::vector<T>& values) {
  std::vector<T> room;
  values.erase(sortRunKeepingFirst(values.begin(), values.end(), room), values.end());
}

template <typename T>
void sortKeepingFirst(std::vector<T>& values) {
  // A few values already in order, as in a tiny sales file, need neither the bounds of the
  // stretches nor a buffer: two allocations saved a file.
  constexpr std::size_t kFew = 16;
  if (values.size() <= kFew && std::is_sorted(values.begin(), values.end())) {
    values.erase(
        std::unique(values.begin(), values.end(), [](const T& a, const T& b) { return !(a < b); }),
        values.end());
    return;
  }
  sortStretchesKeepingFirst(values);
}

// Merges two runs into one; of equal values the one from `earlier` is kept. O(n + m).
template <typename T>
std::vector<T> mergeKeepingFirst(std::vector<T> earlier, std::vector<T> later) {
  if (later.empty()) return earlier;
  if (earlier.empty()) return later;
  std::vector<T> merged;
  merged.reserve(earlier.size() + later.size());
  auto a = earlier.begin();
  auto b = later.begin();
  while (a != earlier.end() && b != later.end()) {
    if (*b < *a) {
      merged.push_back(std::move(*b++));
    } else {
      if (!(*a < *b)) ++b;  // equal: the earlier run's value stands for both
      merged.push_back(std::move(*a++));
    }
  }
  std::move(a, earlier.end(), std::back_inserter(merged));
  std::move(b, later.end(), std::back_inserter(merged));
  merged.shrink_to_fit();
  return merged;
}

// Merges runs given in load order into one, keeping of equal values the one from the earliest
// run. Pairs of neighbours are merged level by level, so k runs of n values in all cost
// O(n log k), and a single run is handed back without a copy.
template <typename T>
std::vector<T> mergeKeepingFirst(std::vector<std::vector<T>> runs) {
  if (runs.empty()) return {};
  while (runs.size() > 1) {
    std::vector<std::vector<T>> next;
    next.reserve((runs.size() + 1) / 2);
    for (std::size_t i = 0; i + 1 < runs.size(); i += 2) {
      next.push_back(mergeKeepingFirst(std::move(runs[i]), std::move(runs[i + 1])));
    }
    if (runs.size() % 2 == 1) next.push_back(std::move(runs.back()));
    runs = std::move(next);
  }
  return std::move(runs.front());
}
