/*
 * Checks priceEnvelope, which spreads the trades of a day over equal columns of a time span. The
 * large test recomputes each column from the stored trades with a plain sort and loop and compares
 * every field. Smaller tests pin down the order of twelve o'clock times, times far outside any
 * clock, and the arguments that break the requirements.
 */
#include "answer/price_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/requires.h"

namespace {

const Date kDay(6, 3, 2017);

// One column worked out trade by trade; while trades is 0 the other fields have no meaning yet.
struct Expected {
  std::int64_t trades = 0;
  double first = 0, last = 0, low = 0, high = 0, volume = 0;
};

TEST(PriceEnvelope, EachColumnHoldsTheTrueExtremesAndEndsOfItsTrades) {
  std::mt19937 random(424242);
  StoredDay day;
  std::vector<Transaction> inserted;
  for (int i = 0; i < 20000; ++i) {
    // Clock times from 9:00 AM to 4:59 PM, many sharing a second; some outside the span.
    const std::int32_t seconds = 8 * 3600 + static_cast<std::int32_t>(random() % (9 * 3600));
    const std::int32_t hour24 = seconds / 3600;
    // Turns 24-hour time into the 12-hour form and cuts seconds to 0, 20 or 40, which makes ties
    // common: 45296 is 12:34:56, stored as 12:34:40 PM.
    const Time time(hour24 % 12 == 0 ? 12 : hour24 % 12, seconds / 60 % 60, seconds % 60 / 20 * 20,
                    hour24 < 12);
    // Prices are eighths and volumes whole numbers, both exact in a double, so the exact
    // comparisons below are fair.
    const Transaction t(kDay, time, static_cast<double>(random() % 1000) / 8, random() % 50);
    day.insert(t);
  }
  // The generated times run from 28800 to 61199 seconds, so about an hour of trades lies on each
  // side of this span.
  const std::int64_t start = 9 * 3600, end = 16 * 3600;
  const std::int32_t columns = 97;
  const PriceEnvelope envelope = priceEnvelope(day, columns, start, end);
  ASSERT_EQ(envelope.columns.size(), 97u);

  // The trades of each column, taken in clock order, the stored order breaking ties.
  std::vector<Transaction> ordered;
  // Taken from the stored day and not from the generated trades, so the expectation follows
  // whatever the day kept and its order.
  for (std::int32_t i = 0; i < day.size(); ++i) ordered.push_back(day.getAt(i));
  std::stable_sort(ordered.begin(), ordered.end(), [](const Transaction& a, const Transaction& b) {
    return a.getTime().clockKey() < b.getTime().clockKey();
  });
  std::vector<Expected> expected(columns);
  for (const Transaction& t : ordered) {
    const std::int64_t seconds = std::clamp(t.getTime().secondsSinceMidnight(), start, end);
    // Noon is 43200, and (43200 - 32400) * 97 / 25200 gives column 41. A time at or clamped to the
    // end would give 97, one past the last column, hence the min.
    const auto c = std::min<std::int64_t>((seconds - start) * columns / (end - start), columns - 1);
    Expected& e = expected[static_cast<std::size_t>(c)];
    // The first trade in clock order sets the low and high too; starting them from 0 would give a
    // false low.
    if (e.trades++ == 0) e.first = e.low = e.high = t.getPrice();
    e.last = t.getPrice();
    e.low = std::min(e.low, t.getPrice());
    e.high = std::max(e.high, t.getPrice());
    e.volume += t.getVolume();
  }
  for (std::size_t c = 0; c < expected.size(); ++c) {
    const EnvelopeColumn& column = envelope.columns[c];
    const Expected& e = expected[c];
    ASSERT_EQ(column.tradeCount, e.trades) << "column " << c;
    // Guards the test itself: an empty column would make the comparisons below say nothing.
    ASSERT_GT(column.tradeCount, 0) << "column " << c;
    EXPECT_EQ(column.low, e.low) << "column " << c;
    EXPECT_EQ(column.high, e.high) << "column " << c;
    EXPECT_EQ(column.first, e.first) << "column " << c;
    EXPECT_EQ(column.last, e.last) << "column " << c;
    EXPECT_DOUBLE_EQ(column.volume, e.volume) << "column " << c;
  }
  // Trades before 9:00 AM and after 4:00 PM land in the end columns.
  EXPECT_GT(envelope.columns.front().tradeCount, envelope.columns[1].tradeCount * 10);
  // An outside hour brings up to about 2200 trades to an end column, while an inner column of some
  // 260 seconds gets about 160, so a factor of 10 leaves room for chance.
  EXPECT_GT(envelope.columns.back().tradeCount, envelope.columns[95].tradeCount * 10);
}

TEST(PriceEnvelope, TwelveOClockTradesFallAfterMidnightAndAfterTheMorning) {
  StoredDay day;
  day.insert(Transaction(kDay, Time(12, 30, 0, true), 1, 1));   // 00:30
  day.insert(Transaction(kDay, Time(11, 30, 0, true), 2, 1));   // 11:30
  day.insert(Transaction(kDay, Time(12, 30, 0, false), 3, 1));  // 12:30
  day.insert(Transaction(kDay, Time(3, 30, 0, false), 4, 1));   // 15:30
  // With 24 columns over 86400 seconds each column is one hour, so its index is the hour of the
  // day.
  const PriceEnvelope envelope = priceEnvelope(day, 24, 0, 86400);
  const double byHour[][2] = {{0, 1}, {11, 2}, {12, 3}, {15, 4}};
  for (const auto& [hour, price] : byHour) {
    const EnvelopeColumn& column = envelope.columns[static_cast<std::size_t>(hour)];
    EXPECT_EQ(column.tradeCount, 1) << hour;
    EXPECT_EQ(column.first, price) << hour;
  }
}

TEST(PriceEnvelope, StoredTimesOutsideTheClockLandInTheEndColumns) {
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  StoredDay day;
  // The largest hour alone is over 7 * 10^12 seconds, far beyond 32 bits, so this also exercises
  // the width of the arithmetic.
  day.insert(Transaction(kDay, Time(kMax, kMax, kMax, false), 1, 1));
  day.insert(Transaction(kDay, Time(-kMax, 0, 0, true), 2, 1));
  const PriceEnvelope envelope = priceEnvelope(day, 10, 9 * 3600, 16 * 3600);
  EXPECT_EQ(envelope.columns.front().first, 2);
  EXPECT_EQ(envelope.columns.back().first, 1);
}

TEST(PriceEnvelopeDeathTest, NoColumnsOrNoSpanOrASpanBeyondTheLimitBreaksTheRequirement) {
  const StoredDay none;
  EXPECT_REQUIRES_BROKEN(priceEnvelope(none, 0, 0, 3600));
  EXPECT_REQUIRES_BROKEN(priceEnvelope(none, 10, 3600, 3600));
  EXPECT_REQUIRES_BROKEN(priceEnvelope(none, 10, 0, kMaxEnvelopeSpan + 1));
  // The limit applies to the length of the span, not to its end: this one stops at 0 but is still
  // one second too long.
  EXPECT_REQUIRES_BROKEN(priceEnvelope(none, 10, -kMaxEnvelopeSpan - 1, 0));
}

}  // namespace
