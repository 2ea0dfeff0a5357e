#include "answer/clock_order.h"

namespace {

// Where a time stands in stored order as far as the runs care: its half, then its hour.
std::int64_t halfAndHour(const Time& time) {
  return (time.getIsAM() ? 0 : std::int64_t{1} << 32) + time.getHour();
}

// The first position whose half and hour are not below `key`. O(log n) positions read.
std::int32_t firstAtOrAfter(const StoredDay& trades, std::int64_t key) {
  std::int32_t low = 0;
  std::int32_t high = trades.size();
  while (low < high) {
    const std::int32_t middle = low + (high - low) / 2;
    if (halfAndHour(trades.getAt(middle).getTime()) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

std::array<PositionRun, 6> clockRuns(const StoredDay& trades) {
  const std::int64_t pm = std::int64_t{1} << 32;
  const std::int32_t amNoon = firstAtOrAfter(trades, 12);
  const std::int32_t amAfterNoon = firstAtOrAfter(trades, 13);
  const std::int32_t pmStart = firstAtOrAfter(trades, pm + std::int64_t{INT32_MIN});
  const std::int32_t pmNoon = firstAtOrAfter(trades, pm + 12);
  const std::int32_t pmAfterNoon = firstAtOrAfter(trades, pm + 13);
  return {{{amNoon, amAfterNoon},
           {0, amNoon},
           {amAfterNoon, pmStart},
           {pmNoon, pmAfterNoon},
           {pmStart, pmNoon},
           {pmAfterNoon, trades.size()}}};
}
