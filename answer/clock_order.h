#pragma once

// A stored day read in the order of the real time of day (Time::clockKey), ties in stored order,
// without sorting or copying it. Stored order compares the hour as a plain number within each
// half of the day, and clock order differs from it only in putting hour 12 first in its half; so
// clock order is the stored day cut into at most six runs of positions (per half: hour 12, the
// hours before it, the hours after it), each read in stored order. Finding the runs is O(log n)
// positions read; the walk then reads each trade once, in place.

#include <array>
#include <cstdint>

#include "model/transaction.h"
#include "store/stored_day.h"

// Positions first..end-1 of a stored day.
struct PositionRun {
  std::int32_t first = 0;
  std::int32_t end = 0;
};

// The runs of `trades` whose concatenation is the day in clock order; empty runs included.
std::array<PositionRun, 6> clockRuns(const StoredDay& trades);

// Calls visit(trade) for every trade of `trades` in clock order, ties in stored order.
template <typename Visit>
void forEachInClockOrder(const StoredDay& trades, Visit visit) {
  for (const PositionRun& run : clockRuns(trades)) {
    for (std::int32_t i = run.first; i < run.end; ++i) visit(trades.getAt(i));
  }
}
