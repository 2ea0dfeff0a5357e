#pragma once

// The trades of one stock on one date, as the market holds them: the date once for the whole day,
// and each trade as a StoredTrade of 24 bytes, its start time packed into a 64-bit code. A time a
// 12-hour clock shows (hour 1..12, minute and second 0..59) is the code itself; any other time the
// reader keeps (hour 13 or -1, minute 60, up to the 32-bit limits) sits in the day's table of
// off-clock times, sorted and distinct, and its code names its entry. Codes compare in the order
// of the times they stand for, so the trades of a day sort and search as plain values.
// A TradeRun is the same form while the loader gathers it, trades in any order; a StoredDay is
// the finished day, read back by ascending position as a Transaction, exactly as read.
// Costs: TradeRun::add O(1) amortized; sortKeepingFirst O(n log r) for r ascending stretches,
// plus O(k log k) for k off-clock times; mergeKeepingFirst O(n log m) for m runs;
// StoredDay::getAt O(1) while the day is a sorted run; keeping O(n); insert as
// BinarySearchTree::insert, plus O(n) when a new off-clock time joins the table; size and heapBytes
// O(1).

#include <cassert>
#include <cstdint>
#include <vector>

#include "model/date.h"
#include "model/time_of_day.h"
#include "model/trade_filter.h"
#include "model/transaction.h"
#include "store/binary_search_tree.h"

// One trade of a day without its date. Ordered by time, then price, then volume, as Transaction
// orders trades of one date; equal iff the trades are equal.
struct StoredTrade {
  StoredTrade() = default;
  StoredTrade(std::uint64_t time, double price, double volume)
      : time(time), price(price), volume(volume) {}

  std::uint64_t time = 0;  // see TimeCode
  double price = 0.0;
  double volume = 0.0;

  bool operator==(const StoredTrade& other) const {
    return time == other.time && price == other.price && volume == other.volume;
  }
  bool operator<(const StoredTrade& other) const {
    if (time != other.time) return time < other.time;
    if (price != other.price) return price < other.price;
    return volume < other.volume;
  }
  bool operator>(const StoredTrade& other) const { return other < *this; }
};

// The 64-bit code of a start time within one day. The high half places the time among the clock
// times: for a clock time its own fields (PM, hour, minute, second in 1, 4, 6 and 6 bits) plus
// one; for an off-clock time the same for the greatest such field value below it (0 when none is),
// so it sorts after that clock time and before the next. The low half is 0 for a clock time and
// 1 + the time's entry in the day's sorted table otherwise, which orders off-clock times that
// share a high half. O(1) each.
namespace TimeCode {

// Where the fields of a clock time sit in the high half, less one.
constexpr int kMinuteShift = 6;
constexpr int kHourShift = 12;
constexpr int kHalfShift = 16;
constexpr std::uint32_t kFieldMask = 63;
constexpr std::uint32_t kHourMask = 15;

// The code of a clock time; inline, as the loader takes one a trade.
// REQUIRES: time.isClockTime().
inline std::uint64_t ofClockTime(const Time& time) {
  assert(time.isClockTime());
  const auto fields = (std::uint64_t{!time.getIsAM()} << kHalfShift) |
                      (static_cast<std::uint64_t>(time.getHour()) << kHourShift) |
                      (static_cast<std::uint64_t>(time.getMinute()) << kMinuteShift) |
                      static_cast<std::uint64_t>(time.getSecond());
  return (fields + 1) << 32;
}
// The code of an off-clock time at `entry` of its day's table. REQUIRES: !time.isClockTime().
std::uint64_t ofOffClockTime(const Time& time, std::uint32_t entry);
// True iff `code` is that of an off-clock time; then entryOf(code) is its place in the table.
inline bool isOffClock(std::uint64_t code) { return static_cast<std::uint32_t>(code) != 0; }
inline std::uint32_t entryOf(std::uint64_t code) { return static_cast<std::uint32_t>(code) - 1; }
// The clock time of `code`; inline, as a report reads one a trade. REQUIRES: !isOffClock(code).
inline Time clockTime(std::uint64_t code) {
  assert(!isOffClock(code));
  const auto fields = static_cast<std::uint32_t>((code >> 32) - 1);
  return Time(static_cast<std::int32_t>((fields >> kHourShift) & kHourMask),
              static_cast<std::int32_t>((fields >> kMinuteShift) & kFieldMask),
              static_cast<std::int32_t>(fields & kFieldMask), (fields >> kHalfShift) == 0);
}

}  // namespace TimeCode

// The trades of one date gathered in any order, with their off-clock times; the loader's form of
// a day before it is finished. Copies are deep, moves hand the vectors over.
class TradeRun {
 public:
  // Appends a trade. Off-clock times are tabled as they come, repeats and all, until
  // sortKeepingFirst tidies the table. Inline for the clock times: the loader adds every trade.
  void add(const Time& time, double price, double volume) {
    if (!time.isClockTime()) return addOffClock(time, price, volume);
    // Made in place: a trade built aside and copied in stalls on its own fresh stores.
    trades.emplace_back(TimeCode::ofClockTime(time), price, volume);
  }

  // Sorts the trades into a strictly ascending run; of equal trades the first added is kept.
  void sortKeepingFirst();

  // Merges sorted runs given in load order into one, keeping of equal trades the one from the
  // earliest run. REQUIRES: each run sorted by sortKeepingFirst or by this.
  static TradeRun mergeKeepingFirst(std::vector<TradeRun> runs);

  // The trades at [first, last), sorted in place and copied out as a sorted run of their own
  // with the off-clock times they name; of equal trades the first is kept. `room` is the sort's
  // buffer. This run is left holding the part sorted, repeats and all. O(p log r) for p trades.
  TradeRun sortedPart(std::size_t first, std::size_t last, std::vector<StoredTrade>& room);

  // Appends the trades at [first, last) of `other`. O(last - first).
  void appendPart(const TradeRun& other, std::size_t first, std::size_t last);

  // Forgets every trade and time but keeps the room, for gathering the next file.
  void clear();
  void reserve(std::size_t trades) { this->trades.reserve(trades); }
  std::size_t capacity() const { return trades.capacity(); }

  std::size_t size() const { return trades.size(); }

 private:
  friend class StoredDay;

  void addOffClock(const Time& time, double price, double volume);
  // Gives the table its sorted, distinct form and every code its entry in it.
  void settleTable();

  std::vector<StoredTrade> trades;
  std::vector<Time> offClockTimes;  // sorted and distinct once settled
  bool tableSettled = true;
};

// The trades of one stock on one date, read by ascending position. Copies are deep; moves hand
// the day over and leave the source empty.
class StoredDay {
 public:
  // The largest number of trades a day holds: positions are 32-bit.
  static constexpr std::size_t kMaxSize = BinarySearchTree<StoredTrade>::kMaxSize;

  // No trades, on 0/0/0 until the first insert.
  StoredDay() = default;
  // No trades on `date`.
  explicit StoredDay(const Date& date) : date(date) {}
  // Takes a sorted run over. REQUIRES: `run` sorted by TradeRun::sortKeepingFirst or merged.
  // Throws std::length_error beyond kMaxSize trades. O(n).
  StoredDay(const Date& date, TradeRun run);

  const Date& getDate() const { return date; }

  // Adds `trade` unless an equal trade is held; an empty day takes its date from it.
  // REQUIRES: the day is empty or `trade` has the day's date.
  void insert(const Transaction& trade);

  // The number of trades. O(1).
  std::int32_t size() const { return trades.size(); }

  // The trade at zero-based ascending position `index`, with the day's date. Throws
  // std::out_of_range unless 0 <= index < size().
  Transaction getAt(std::int32_t index) const {
    const StoredTrade& trade = trades.getAt(index);
    return Transaction(date, timeOf(trade.time), trade.price, trade.volume);
  }

  // The trades `filter` keeps, by their stored times, on the same date and in the same order,
  // as a day of their own. O(n).
  StoredDay keeping(const TradeFilter& filter) const;

  // The bytes the day holds on the heap: its trades and its table, as allocated. O(1).
  std::size_t heapBytes() const {
    return trades.heapBytes() + offClockTimes.capacity() * sizeof(Time);
  }

 private:
  Time timeOf(std::uint64_t code) const {
    return TimeCode::isOffClock(code) ? offClockTimes[TimeCode::entryOf(code)]
                                      : TimeCode::clockTime(code);
  }
  // The code of `time`, tabling it first when it is off the clock and new to the day.
  std::uint64_t codeFor(const Time& time);

  Date date;
  BinarySearchTree<StoredTrade> trades;
  std::vector<Time> offClockTimes;  // sorted and distinct
};
