// The per-trade costs of loading and reporting: parsing one sales-file line into a trade, and
// writing one report line's numbers. Loading a market is one parse per trade plus one tree
// insertion (tree_bench.cpp).
#include <benchmark/benchmark.h>

#include <string>

#include "format/number_format.h"
#include "model/transaction.h"

namespace {

void BM_ParseSalesLine(benchmark::State& state) {
  const std::string line = "31/03/2017 09:30:15 AM,12.345,1000";
  for (auto _ : state) benchmark::DoNotOptimize(Transaction(line));
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatReportNumbers(benchmark::State& state) {
  const Transaction trade("31/03/2017 09:30:15 AM,12.345,1000");
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatNumber(trade.getPrice()));
    benchmark::DoNotOptimize(formatNumber(trade.getVolume()));
    benchmark::DoNotOptimize(formatNumber(trade.getTotalValue()));
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ParseSalesLine);
BENCHMARK(BM_FormatReportNumbers);
