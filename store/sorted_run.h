#pragma once

// Sorted runs: the form in which the loader gathers a day's trades before it hands them to the
// store as one tree. A run is a vector in strictly ascending order; of values that compare equal
// it keeps the first met, which for trades is the first in load order (equal trades may still
// differ in how they print, as -0 and 0 do).
// Costs: sortKeepingFirst O(n log r) for r ascending stretches, with a buffer of n values while it
// merges, and O(n log n) for values in no order; mergeKeepingFirst O(n + m) for two runs and
// O(n log k) for k runs of n values in all.
// REQUIRES of T: moving, default construction (the merge buffer), and a strict weak order
// through <; two values are equal when neither is less.

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

// Sorts `values` into a run: ascending, equal values kept in their order and then all but the
// first dropped. It merges the ascending stretches already there, neighbours pair by pair, so
// r stretches cost O(n log r): a sales file lists its trades in time order, broken only where its
// clock's order and the trade order differ (the noon hour, which sorts last in its half). Values
// in no particular order (many short stretches) are left to a plain stable sort, O(n log n).
template <typename T>
void sortStretchesKeepingFirst(std::vector<T>& values) {
  const auto less = [](const T& a, const T& b) { return a < b; };
  std::vector<std::size_t> bounds = {0};  // where each ascending stretch starts, then the end
  constexpr std::size_t kShortestWorthMerging = 64;  // values per stretch, on average
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (values[i] < values[i - 1]) bounds.push_back(i);
  }
  bounds.push_back(values.size());
  if (bounds.size() * kShortestWorthMerging > values.size() + kShortestWorthMerging) {
    std::stable_sort(values.begin(), values.end(), less);
  } else if (bounds.size() > 2) {
    // Each level merges neighbouring stretches from one buffer into the other; std::merge takes
    // the left stretch's value first among equals, so equal values keep their order.
    std::vector<T> other(values.size());
    while (bounds.size() > 2) {
      std::vector<std::size_t> merged = {0};
      const auto from = [&values](std::size_t at) {
        return std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(at));
      };
      const auto to = other.begin();
      std::size_t i = 0;
      for (; i + 2 < bounds.size(); i += 2) {
        std::merge(from(bounds[i]), from(bounds[i + 1]), from(bounds[i + 1]), from(bounds[i + 2]),
                   to + static_cast<std::ptrdiff_t>(bounds[i]), less);
        merged.push_back(bounds[i + 2]);
      }
      if (i + 1 < bounds.size()) {  // an odd stretch waits a level
        std::copy(from(bounds[i]), from(bounds[i + 1]),
                  to + static_cast<std::ptrdiff_t>(bounds[i]));
        merged.push_back(bounds[i + 1]);
      }
      values.swap(other);
      bounds = std::move(merged);
    }
  }
  values.erase(
      std::unique(values.begin(), values.end(), [](const T& a, const T& b) { return !(a < b); }),
      values.end());
}

template <typename T>
void sortKeepingFirst(std::vector<T>& values) {
  // A few values already in order, as in a tiny sales file, need neither the bounds of the
  // stretches nor a buffer: two allocations saved a file.
  constexpr std::size_t kFew = 16;
  if (values.size() <= kFew && std::is_sorted(values.begin(), values.end())) {
    values.erase(std::unique(values.begin(), values.end(),
                             [](const T& a, const T& b) { return !(a < b); }),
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
