#pragma once

// Days of trades for the tests of answers that read a day in clock order: a stored day made from
// a list, the same day put in clock order by a stable sort (the reference the clock order runs
// and the bars are held to), a random day of few distinct times, and a comparison to the bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "answer/day_summary.h"
#include "model/transaction.h"
#include "store/stored_day.h"
#include "tests/unit/failure_text.h"

inline StoredDay dayOf(const std::vector<Transaction>& trades) {
  StoredDay day;
  for (const Transaction& t : trades) day.insert(t);
  return day;
}

// The day's trades in clock order, ties in stored order, by std::stable_sort.
inline std::vector<Transaction> inClockOrderBySorting(const StoredDay& day) {
  std::vector<Transaction> ordered;
  for (std::int32_t i = 0; i < day.size(); ++i) ordered.push_back(day.getAt(i));
  std::stable_sort(ordered.begin(), ordered.end(), [](const Transaction& a, const Transaction& b) {
    return a.getTime().clockKey() < b.getTime().clockKey();
  });
  return ordered;
}

// Equal to the bit: the same prices (so -0 and 0 differ), times and sums.
inline void expectSameBits(const DaySummary& actual, const DaySummary& expected) {
  EXPECT_EQ(actual.date, expected.date);
  EXPECT_EQ(actual.tradeCount, expected.tradeCount);
  const auto same = [](const std::optional<TimedPrice>& a, const std::optional<TimedPrice>& b,
                       const char* what) {
    ASSERT_EQ(a.has_value(), b.has_value()) << what;
    if (!a) return;
    EXPECT_EQ(bitsOf(a->price), bitsOf(b->price)) << what;
    EXPECT_EQ(a->time, b->time) << what << " " << a->time.toString();
  };
  same(actual.open, expected.open, "open");
  same(actual.high, expected.high, "high");
  same(actual.low, expected.low, "low");
  same(actual.close, expected.close, "close");
  EXPECT_EQ(bitsOf(actual.volume), bitsOf(expected.volume));
  EXPECT_EQ(bitsOf(actual.value), bitsOf(expected.value));
  ASSERT_EQ(actual.vwap.has_value(), expected.vwap.has_value());
  if (actual.vwap) {
    EXPECT_EQ(bitsOf(*actual.vwap), bitsOf(*expected.vwap));
  }
}

// A random day on `date` of few distinct times: hour 12 in both halves, equal seconds, and now
// and then a stored hour no clock shows (0, 13, -1); volumes of sevenths, so sums depend on the
// order they are added in.
inline StoredDay randomDay(std::mt19937& random, int count, const Date& date) {
  std::vector<Transaction> trades;
  for (int i = 0; i < count; ++i) {
    const auto hour = static_cast<std::int32_t>(random() % 15) - 1;
    const Time time(hour, static_cast<std::int32_t>(random() % 60),
                    static_cast<std::int32_t>(random() % 3), random() % 2 == 0);
    trades.emplace_back(date, time, static_cast<double>(random() % 9) - 4,
                        static_cast<double>(random() % 100) / 7);
  }
  return dayOf(trades);
}
