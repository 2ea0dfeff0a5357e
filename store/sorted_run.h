#pragma once

// Sorted runs: the form in which the loader gathers a day's trades before it hands them to the
// store as one tree. A run is a vector in strictly ascending order; of values that compare equal
// it keeps the first met, which for trades is the first in load order (equal trades may still
// differ in how they print, as -0 and 0 do).
// REQUIRES of T: a strict weak order through <, and == meaning neither is less.

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

// Sorts `values` into a run: ascending, equal values kept in their order and then all but the
// first dropped. O(n log n); O(n) when `values` is ascending already.
template <typename T>
void sortKeepingFirst(std::vector<T>& values) {
  const auto less = [](const T& a, const T& b) { return a < b; };
  if (!std::is_sorted(values.begin(), values.end(), less)) {
    std::stable_sort(values.begin(), values.end(), less);
  }
  values.erase(std::unique(values.begin(), values.end(),
                           [](const T& a, const T& b) { return !(a < b); }),
               values.end());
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
