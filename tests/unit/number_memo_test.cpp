#include "format/number_memo.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/number_format.h"

namespace {

// The memo must give exactly what the writer gives, for values met again, values that share a
// slot, and values it has never seen.
TEST(NumberMemo, GivesWhatTheWriterGivesForEveryValueSeenAgainOrNot) {
  NumberMemo memo;
  std::mt19937_64 random(99);
  std::vector<double> recurring;
  for (int i = 0; i < 6000; ++i) recurring.push_back(static_cast<double>(random() % 100000) / 1000);
  recurring.push_back(-0.0);
  recurring.push_back(std::numeric_limits<double>::denorm_min());
  recurring.push_back(-std::numeric_limits<double>::max());
  for (int round = 0; round < 200000; ++round) {
    double value = recurring[random() % recurring.size()];
    if (round % 7 == 0) value = static_cast<double>(random()) / 3.0;  // seldom seen again
    char quick[kMaxNumberLength];
    char direct[kMaxNumberLength];
    const std::string memoText(quick, memo.write(quick, value, writeShortestNumber));
    const std::string directText(direct, writeShortestNumber(direct, value));
    ASSERT_EQ(memoText, directText) << round;
  }
}

}  // namespace
