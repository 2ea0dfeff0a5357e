#include "load/ordered_parallel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Tasks of very different costs, so batches of every size are cut; each result must still reach
// the consumer once, in task order, with its own index.
TEST(OrderedParallel, EveryResultArrivesOnceInTaskOrderWhateverTheBatches) {
  for (const unsigned threads : {1u, 2u, 3u, 7u}) {
    for (const std::uint64_t budget :
         {std::uint64_t{1}, std::uint64_t{50}, std::uint64_t{1} << 20}) {
      std::vector<std::size_t> seen;
      produceInParallelConsumeInOrder<std::size_t>(
          1000, threads, Batching{budget, 4}, [](std::size_t i) { return i * 3; },
          [](std::size_t result) { return result % 97; },
          [&seen](std::size_t i, std::size_t result) {
            EXPECT_EQ(result, i * 3);
            seen.push_back(i);
          });
      ASSERT_EQ(seen.size(), 1000u) << threads << " threads, budget " << budget;
      for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
    }
  }
}

// A failing task reaches the caller in its turn: every result before it is consumed, none after.
TEST(OrderedParallel, FailureArrivesAfterTheResultsBeforeIt) {
  for (const unsigned threads : {1u, 2u, 5u}) {
    std::size_t consumed = 0;
    EXPECT_THROW(produceInParallelConsumeInOrder<std::size_t>(
                     500, threads, Batching{20, 4},
                     [](std::size_t i) -> std::size_t {
                       if (i == 321) throw std::runtime_error("task 321");
                       return i;
                     },
                     [](std::size_t) { return std::uint64_t{1}; },
                     [&consumed](std::size_t i, std::size_t) { EXPECT_EQ(i, consumed++); }),
                 std::runtime_error);
    EXPECT_EQ(consumed, 321u) << threads << " threads";
  }
}

// Asking for more workers than there are tasks starts one a task at most.
TEST(OrderedParallel, NoMoreWorkersThanTasks) {
  const auto workersFor = [](std::size_t count, unsigned threads) {
    return produceInParallelConsumeInOrder<int>(
        count, threads, Batching{}, [](std::size_t) { return 0; },
        [](int) { return std::uint64_t{1}; }, [](std::size_t, int) {});
  };
  EXPECT_EQ(workersFor(5, 2000), 5u);
  EXPECT_EQ(workersFor(1, 2000), 0u);  // one task runs on the caller
  EXPECT_EQ(workersFor(0, 8), 0u);
  EXPECT_LE(workersFor(100, 8), 8u);
}

}  // namespace
