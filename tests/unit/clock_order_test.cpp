/*
 * Compares the clock order walk over random days with a stable sort of the same trades.
 */
#include "answer/clock_order.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/unit/clock_days.h"

namespace {

const Date kDay(6, 3, 2017);

TEST(ClockOrder, RunsReadTheDayAsAStableSortByClockKeyDoes) {
  // The fixed seed repeats the same days on each run.
  std::mt19937 random(24122026);
  for (int round = 0; round < 100; ++round) {
    // Counts run from 0 to 299, so an empty day can occur.
    const StoredDay day = randomDay(random, static_cast<int>(random() % 300), kDay);
    std::vector<Transaction> walked;
    forEachInClockOrder(day, [&walked](const Transaction& t) { walked.push_back(t); });
    const std::vector<Transaction> sorted = inClockOrderBySorting(day);
    // Equal sizes keep the index below within both lists.
    ASSERT_EQ(walked.size(), sorted.size()) << "round " << round;
    for (std::size_t i = 0; i < walked.size(); ++i) {
      ASSERT_TRUE(walked[i] == sorted[i]) << "round " << round << ", position " << i;
    }
  }
}

}  // namespace
