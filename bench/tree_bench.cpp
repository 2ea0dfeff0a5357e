// Insertion into and positional reading of the trade tree, per element, for days of 10^3 to 10^6
// trades arriving in ascending, descending and random order. The "bytes/trade" counter is the
// heap growth per stored trade as glibc's mallinfo2() reports it (bytes in use and blocks mapped
// on their own, chunk headers and rounding included), so it is what a stored trade really costs:
// 48 bytes for a tree filled in ascending order, which stays a sorted run, and the pool's
// capacity (values and links, grown by doubling) for the others.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "model/transaction.h"
#include "store/binary_search_tree.h"

namespace {

enum Order { kAscending, kDescending, kRandom };

// Bytes the program holds from malloc: the heap's chunks in use and the large blocks it mapped
// on their own (a big tree's pool is one of those).
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::vector<Transaction> dayOfTrades(std::int64_t n, Order order) {
  std::vector<Transaction> trades;
  trades.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    const auto second = static_cast<std::int32_t>(i % 60);
    const auto minute = static_cast<std::int32_t>(i / 60 % 60);
    const auto hour = static_cast<std::int32_t>(i / 3600 % 12 + 1);
    trades.emplace_back(Date(5, 3, 2017), Time(hour, minute, second, i / 43200 % 2 == 0),
                        10.0 + static_cast<double>(i % 97) / 4, static_cast<double>(i / 86400));
  }
  std::sort(trades.begin(), trades.end(),
            [](const Transaction& a, const Transaction& b) { return a < b; });
  if (order == kDescending) std::reverse(trades.begin(), trades.end());
  if (order == kRandom) std::shuffle(trades.begin(), trades.end(), std::mt19937(7));
  return trades;
}

void BM_Insert(benchmark::State& state) {
  const auto trades = dayOfTrades(state.range(0), static_cast<Order>(state.range(1)));
  double bytesPerTrade = 0;
  for (auto _ : state) {
    const std::size_t before = heapInUse();
    auto tree = std::make_unique<BinarySearchTree<Transaction>>();
    for (const Transaction& trade : trades) tree->insert(trade);
    state.PauseTiming();  // freeing the nodes is not part of inserting them
    bytesPerTrade = static_cast<double>(heapInUse() - before) / static_cast<double>(trades.size());
    tree.reset();
    state.ResumeTiming();
  }
  state.counters["ns/trade"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(trades.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes/trade"] = bytesPerTrade;
}

// A trade that counts the comparisons the tree makes, to show the work per insertion apart from
// the memory latency that dominates large trees built in random order.
std::int64_t comparisons = 0;
struct CountedTrade {
  Transaction trade;
  bool operator==(const CountedTrade& other) const { return ++comparisons, trade == other.trade; }
  bool operator>(const CountedTrade& other) const { return ++comparisons, trade > other.trade; }
  bool operator<(const CountedTrade& other) const { return ++comparisons, trade < other.trade; }
};

void BM_InsertComparisons(benchmark::State& state) {
  const auto trades = dayOfTrades(state.range(0), static_cast<Order>(state.range(1)));
  for (auto _ : state) {
    comparisons = 0;
    BinarySearchTree<CountedTrade> tree;
    for (const Transaction& trade : trades) tree.insert(CountedTrade{trade});
  }
  state.counters["comparisons/trade"] =
      static_cast<double>(comparisons) / static_cast<double>(trades.size());
}

void BM_ReadByPosition(benchmark::State& state) {
  const auto trades = dayOfTrades(state.range(0), static_cast<Order>(state.range(1)));
  BinarySearchTree<Transaction> tree;
  for (const Transaction& trade : trades) tree.insert(trade);
  for (auto _ : state) {
    double sum = 0;
    for (std::int32_t i = 0; i < tree.size(); ++i) sum += tree.getAt(i).getPrice();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns/trade"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(trades.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"n", "order"});
  for (std::int64_t order : {kAscending, kDescending, kRandom}) {
    for (std::int64_t n : {1000, 10000, 100000, 1000000}) bench->Args({n, order});
  }
  bench->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Insert)->Apply(Sizes);
BENCHMARK(BM_InsertComparisons)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_ReadByPosition)->Apply(Sizes);
