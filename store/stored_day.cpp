#include "store/stored_day.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "store/sorted_run.h"

namespace {

// The top value of each field within its bits; the gaps between the values clock times take
// (hour 0 and 13..15, minute and second 60..63) are where off-clock times of those fields fall.
constexpr std::int32_t kSecondTop = TimeCode::kFieldMask;
constexpr std::int32_t kMinuteTop = TimeCode::kFieldMask;
constexpr std::int32_t kHourTop = TimeCode::kHourMask;

std::int64_t fieldsOf(bool isPM, std::int64_t hour, std::int64_t minute, std::int64_t second) {
  return (std::int64_t{isPM} << TimeCode::kHalfShift) | (hour << TimeCode::kHourShift) |
         (minute << TimeCode::kMinuteShift) | second;
}

// The greatest field value (PM, hour, minute, second within their bits) that is not later than
// `time`, or -1 when every field value is later: an hour, minute or second below its range falls
// just before the range's start, one above it at the range's end.
std::int64_t floorFields(const Time& time) {
  const bool isPM = !time.getIsAM();
  const std::int32_t hour = time.getHour();
  const std::int32_t minute = time.getMinute();
  const std::int32_t second = time.getSecond();
  if (hour < 0) return fieldsOf(isPM, 0, 0, 0) - 1;
  if (hour > kHourTop) return fieldsOf(isPM, kHourTop, kMinuteTop, kSecondTop);
  if (minute < 0) return fieldsOf(isPM, hour, 0, 0) - 1;
  if (minute > kMinuteTop) return fieldsOf(isPM, hour, kMinuteTop, kSecondTop);
  if (second < 0) return fieldsOf(isPM, hour, minute, 0) - 1;
  if (second > kSecondTop) return fieldsOf(isPM, hour, minute, kSecondTop);
  return fieldsOf(isPM, hour, minute, second);
}

std::uint64_t codeOf(std::int64_t fields, std::uint32_t low) {
  return (static_cast<std::uint64_t>(fields + 1) << 32) | low;
}

// The sorted, distinct times of `times`.
std::vector<Time> sortedDistinct(std::vector<Time> times) {
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  times.shrink_to_fit();
  return times;
}

// Recodes the off-clock times of `trades`, entries of `from`, as entries of `to`, which holds
// every one of them. Codes keep their order.
void recode(std::vector<StoredTrade>& trades, const std::vector<Time>& from,
            const std::vector<Time>& to) {
  for (StoredTrade& trade : trades) {
    if (!TimeCode::isOffClock(trade.time)) continue;
    const Time& time = from[TimeCode::entryOf(trade.time)];
    const auto entry = std::lower_bound(to.begin(), to.end(), time) - to.begin();
    trade.time = TimeCode::ofOffClockTime(time, static_cast<std::uint32_t>(entry));
  }
}

}  // namespace

std::uint64_t TimeCode::ofOffClockTime(const Time& time, std::uint32_t entry) {
  assert(!time.isClockTime());
  return codeOf(floorFields(time), entry + 1);
}

void TradeRun::addOffClock(const Time& time, double price, double volume) {
  // A file's off-clock times come in bursts of one mistake repeated: one entry for a burst.
  if (offClockTimes.empty() || !(offClockTimes.back() == time)) {
    offClockTimes.push_back(time);
    tableSettled = false;
  }
  const auto entry = static_cast<std::uint32_t>(offClockTimes.size() - 1);
  trades.push_back({TimeCode::ofOffClockTime(time, entry), price, volume});
}

void TradeRun::settleTable() {
  if (tableSettled) return;
  std::vector<Time> settled = sortedDistinct(offClockTimes);
  recode(trades, offClockTimes, settled);
  offClockTimes = std::move(settled);
  tableSettled = true;
}

void TradeRun::sortKeepingFirst() {
  settleTable();
  ::sortKeepingFirst(trades);
}

TradeRun TradeRun::sortedPart(std::size_t first, std::size_t last, std::vector<StoredTrade>& room) {
  settleTable();
  const auto begin = trades.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end =
      sortRunKeepingFirst(begin, trades.begin() + static_cast<std::ptrdiff_t>(last), room);
  TradeRun part;
  part.trades.assign(begin, end);
  if (offClockTimes.empty()) return part;
  // The part names only some of the file's off-clock times: its table holds those, in the same
  // order, and its codes are renumbered to match.
  constexpr std::uint32_t kUnnamed = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> entryInPart(offClockTimes.size(), kUnnamed);
  for (const StoredTrade& trade : part.trades) {
    if (TimeCode::isOffClock(trade.time)) entryInPart[TimeCode::entryOf(trade.time)] = 0;
  }
  for (std::size_t entry = 0; entry < entryInPart.size(); ++entry) {
    if (entryInPart[entry] == kUnnamed) continue;
    entryInPart[entry] = static_cast<std::uint32_t>(part.offClockTimes.size());
    part.offClockTimes.push_back(offClockTimes[entry]);
  }
  for (StoredTrade& trade : part.trades) {
    if (!TimeCode::isOffClock(trade.time)) continue;
    const std::uint32_t entry = entryInPart[TimeCode::entryOf(trade.time)];
    trade.time = (trade.time & ~std::uint64_t{0xffffffff}) | (entry + 1);
  }
  return part;
}

void TradeRun::appendPart(const TradeRun& other, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    const StoredTrade& trade = other.trades[i];
    if (TimeCode::isOffClock(trade.time)) {
      add(other.offClockTimes[TimeCode::entryOf(trade.time)], trade.price, trade.volume);
    } else {
      trades.push_back(trade);
    }
  }
}

void TradeRun::clear() {
  trades.clear();
  offClockTimes.clear();
  tableSettled = true;
}

TradeRun TradeRun::mergeKeepingFirst(std::vector<TradeRun> runs) {
  if (runs.empty()) return {};
  if (runs.size() == 1) return std::move(runs.front());
  TradeRun merged;
  std::vector<Time> all;
  for (const TradeRun& run : runs) {
    assert(run.tableSettled);
    all.insert(all.end(), run.offClockTimes.begin(), run.offClockTimes.end());
  }
  if (!all.empty()) {
    merged.offClockTimes = sortedDistinct(std::move(all));
    for (TradeRun& run : runs) recode(run.trades, run.offClockTimes, merged.offClockTimes);
  }
  std::vector<std::vector<StoredTrade>> tradesOfRuns;
  tradesOfRuns.reserve(runs.size());
  for (TradeRun& run : runs) tradesOfRuns.push_back(std::move(run.trades));
  merged.trades = ::mergeKeepingFirst(std::move(tradesOfRuns));
  return merged;
}

StoredDay::StoredDay(const Date& date, TradeRun run)
    : date(date), trades(std::move(run.trades)), offClockTimes(std::move(run.offClockTimes)) {
  assert(run.tableSettled);
}

void StoredDay::insert(const Transaction& trade) {
  if (trades.size() == 0 && offClockTimes.empty()) date = trade.getDate();
  assert(trade.getDate() == date);
  trades.insert({codeFor(trade.getTime()), trade.getPrice(), trade.getVolume()});
}

std::uint64_t StoredDay::codeFor(const Time& time) {
  if (time.isClockTime()) return TimeCode::ofClockTime(time);
  const auto place = std::lower_bound(offClockTimes.begin(), offClockTimes.end(), time);
  const auto entry = static_cast<std::uint32_t>(place - offClockTimes.begin());
  if (place == offClockTimes.end() || !(*place == time)) {
    // The entries from here on move up by one, and so do the codes naming them; their order
    // stands, so the day is rebuilt as a sorted run.
    offClockTimes.insert(place, time);
    std::vector<StoredTrade> recoded;
    recoded.reserve(static_cast<std::size_t>(trades.size()));
    for (std::int32_t i = 0; i < trades.size(); ++i) {
      StoredTrade stored = trades.getAt(i);
      if (TimeCode::isOffClock(stored.time) && TimeCode::entryOf(stored.time) >= entry) {
        ++stored.time;
      }
      recoded.push_back(stored);
    }
    trades = BinarySearchTree<StoredTrade>(std::move(recoded));
  }
  return TimeCode::ofOffClockTime(time, entry);
}

StoredDay StoredDay::keeping(const TradeFilter& filter) const {
  std::vector<StoredTrade> kept;
  for (std::int32_t i = 0; i < trades.size(); ++i) {
    const StoredTrade& trade = trades.getAt(i);
    if (filter.keeps(timeOf(trade.time).secondsSinceMidnight(), trade.volume))
      kept.push_back(trade);
  }
  StoredDay day(date);
  day.trades = BinarySearchTree<StoredTrade>(std::move(kept));
  // The codes kept name entries of the whole table, so it goes along whole.
  if (day.trades.size() > 0) day.offClockTimes = offClockTimes;
  return day;
}
