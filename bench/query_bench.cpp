// The three menu queries on one busy day of 10^4 to 10^6 trades, run in process on a loaded
// market so that only the query is timed: options 1 and 2 read the stored day in place, and
// option 3 writes and renames the whole report. Then the report's writer alone in each format,
// into a sink that only counts, so the formats' costs stand side by side, and the report file in
// each format written and synced. The market is written to a scratch folder first. Beside them
// the day's summary and its SVG chart, on the same day built in memory, the chart also written
// to its file as --chart writes it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "answer/bars.h"
#include "answer/day_summary.h"
#include "answer/price_change_report.h"
#include "answer/price_chart.h"
#include "answer/price_envelope.h"
#include "app/answer_file.h"
#include "app/stock_market.h"
#include "format/answer_file_names.h"
#include "format/report_writer.h"
#include "format/svg_chart.h"
#include "load/full_market.h"

namespace fs = std::filesystem;

namespace {

// A market of one stock, BUSY, with `trades` trades on 5/3/2017 in one sales file, prices on a
// random walk with three decimals, so a few trades share the day's highest and lowest price.
fs::path writeBusyMarket(std::int64_t trades) {
  const fs::path folder =
      fs::temp_directory_path() /
      ("stockmarket-query-bench-" + std::to_string(::getpid()) + "-" + std::to_string(trades));
  fs::create_directories(folder / "BUSY");
  std::ofstream(folder / "code_index.txt") << "BUSY\n";
  std::ofstream(folder / "BUSY" / "sales_index.txt") << "day.csv\n";
  std::ofstream day(folder / "BUSY" / "day.csv");
  day << "Date,Price,Volume\nBusy day\n";
  std::uint64_t state = 88172645463325252u;
  std::int64_t milliPrice = 50000;
  for (std::int64_t i = 0; i < trades; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    milliPrice += static_cast<std::int64_t>(state % 21) - 10;
    const std::int64_t second = 9 * 3600 + 1800 + i * 23400 / trades;
    const std::int64_t hour = second / 3600;
    day << "05/03/2017 " << (hour > 12 ? hour - 12 : hour) << ':' << second / 60 % 60 / 10
        << second / 60 % 10 << ':' << second % 60 / 10 << second % 10
        << (hour < 12 ? " AM," : " PM,") << milliPrice / 1000 << '.' << milliPrice % 1000 / 100
        << milliPrice % 100 / 10 << milliPrice % 10 << ',' << 1 + state % 5000 << '\n';
  }
  return folder;
}

// One loaded busy market per size, kept for all the benchmarks of that size; its scratch folder
// goes when the program ends.
struct BusyMarket {
  BusyMarket() = default;
  BusyMarket(const BusyMarket&) = delete;
  BusyMarket& operator=(const BusyMarket&) = delete;
  ~BusyMarket() {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
  fs::path folder;
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<FullMarket> loaded;
  std::unique_ptr<Console> console;
  std::unique_ptr<StockMarket> market;
};

BusyMarket& busyMarket(std::int64_t trades) {
  static std::map<std::int64_t, BusyMarket> markets;
  BusyMarket& busy = markets[trades];
  if (!busy.market) {
    busy.folder = writeBusyMarket(trades);
    LoadSettings settings;
    settings.folder = busy.folder.string();
    settings.threads = 1;
    busy.loaded = std::make_unique<FullMarket>(loadMarket(settings));
    busy.console = std::make_unique<Console>(busy.in, busy.out);
    busy.market = std::make_unique<StockMarket>(*busy.loaded, *busy.console);
  }
  return busy;
}

void runQuery(benchmark::State& state, void (StockMarket::*query)()) {
  BusyMarket& busy = busyMarket(state.range(0));
  const fs::path previous = fs::current_path();
  fs::current_path(busy.folder);  // where option 3 writes its report
  for (auto _ : state) {
    busy.in.clear();
    busy.in.str("BUSY\n5/3/2017\n");
    busy.out.str("");
    (busy.market.get()->*query)();
  }
  fs::current_path(previous);
  state.counters["ns/trade"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HighestPrice(benchmark::State& state) { runQuery(state, &StockMarket::showHighestPrice); }
void BM_LowestPrice(benchmark::State& state) { runQuery(state, &StockMarket::showLowestPrice); }
void BM_PriceChangeReport(benchmark::State& state) {
  runQuery(state, &StockMarket::writePriceChangeReport);
}

void writeReportAs(benchmark::State& state, Format format) {
  BusyMarket& busy = busyMarket(state.range(0));
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(*busy.loaded, "BUSY", DateSpan::ofDay(Date(5, 3, 2017)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    Output out([&bytes](std::string_view piece) {
      bytes += piece.size();
      benchmark::DoNotOptimize(piece.data());
      return true;
    });
    writeAnswer(kPriceChangeReportWriters, *report, format, out);
    out.finish();
  }
  state.counters["bytes"] = static_cast<double>(bytes / state.iterations());
  state.counters["ns/trade"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole report as a user waits for it: written, synced and renamed into its folder.
void writeReportFileAs(benchmark::State& state, Format format) {
  BusyMarket& busy = busyMarket(state.range(0));
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(*busy.loaded, "BUSY", DateSpan::ofDay(Date(5, 3, 2017)));
  for (auto _ : state) {
    busy.out.str("");
    writeAnswerFile(*busy.console, busy.folder.string(), reportFileName(Date(5, 3, 2017), format),
                    FileNotice::onConsole, [&](Output& out) {
                      writeAnswer(kPriceChangeReportWriters, *report, format, out);
                    });
  }
  state.counters["ns/trade"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReportFileAsText(benchmark::State& state) { writeReportFileAs(state, Format::text); }
void BM_ReportFileAsCsv(benchmark::State& state) { writeReportFileAs(state, Format::csv); }
void BM_ReportFileAsJson(benchmark::State& state) { writeReportFileAs(state, Format::json); }
void BM_ReportFileAsNdjson(benchmark::State& state) { writeReportFileAs(state, Format::ndjson); }

void BM_ReportAsText(benchmark::State& state) { writeReportAs(state, Format::text); }
void BM_ReportAsCsv(benchmark::State& state) { writeReportAs(state, Format::csv); }
void BM_ReportAsJson(benchmark::State& state) { writeReportAs(state, Format::json); }
void BM_ReportAsNdjson(benchmark::State& state) { writeReportAs(state, Format::ndjson); }

void DaySizes(benchmark::internal::Benchmark* bench) {
  // Wall time: the report's cost includes writing and syncing the file.
  bench->ArgName("trades")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
  bench->UseRealTime();
}

// The busy day as the loader stored it, for the answers that take a stored day.
const StoredDay& busyDay(std::int64_t trades) {
  return busyMarket(trades).loaded->find("BUSY")->tradesOn(Date(5, 3, 2017));
}

void perTrade(benchmark::State& state) {
  state.counters["ns/trade"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DaySummary(benchmark::State& state) {
  const StoredDay& day = busyDay(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(summarizeDay(Date(5, 3, 2017), day));
  perTrade(state);
}

// The day's one-minute bars, as --bars finds them: the same pass as the summary, an interval
// more per trade.
void BM_Bars(benchmark::State& state) {
  const StoredDay& day = busyDay(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(barsOfDay(Date(5, 3, 2017), day, 60));
  perTrade(state);
}

// The envelope of the day at the SVG chart's 840 columns.
void BM_PriceEnvelope(benchmark::State& state) {
  const StoredDay& day = busyDay(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(priceEnvelope(day, 840, 9 * 3600, 16 * 3600));
  perTrade(state);
}

// The summary and the SVG document of the day, as --chart makes them.
void BM_SvgDayChart(benchmark::State& state) {
  const StoredDay& day = busyDay(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string svg =
        svgChart(dayChart("BUSY", Date(5, 3, 2017), day, std::nullopt, svgChartLayout()));
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
  perTrade(state);
}

// The chart as --chart leaves it: the summary, the SVG document, and its file written and synced.
void BM_SvgDayChartFile(benchmark::State& state) {
  const StoredDay& day = busyDay(state.range(0));
  std::istringstream in;
  std::ostringstream out;
  Console console(in, out);
  const fs::path folder =
      fs::temp_directory_path() / ("stockmarket-chart-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (auto _ : state) {
    out.str("");
    const std::string svg =
        svgChart(dayChart("BUSY", Date(5, 3, 2017), day, std::nullopt, svgChartLayout()));
    writeAnswerFile(console, folder.string(), "BUSY-chart.svg", FileNotice::onConsole,
                    [&svg](Output& file) { file.write(svg); });
  }
  fs::remove_all(folder);
  perTrade(state);
}

}  // namespace

BENCHMARK(BM_DaySummary)->Apply(DaySizes);
BENCHMARK(BM_Bars)->Apply(DaySizes);
BENCHMARK(BM_PriceEnvelope)->Apply(DaySizes);
BENCHMARK(BM_SvgDayChart)->Apply(DaySizes);
BENCHMARK(BM_SvgDayChartFile)->Apply(DaySizes);
BENCHMARK(BM_HighestPrice)->Apply(DaySizes);
BENCHMARK(BM_LowestPrice)->Apply(DaySizes);
BENCHMARK(BM_PriceChangeReport)->Apply(DaySizes);
BENCHMARK(BM_ReportFileAsText)->Apply(DaySizes);
BENCHMARK(BM_ReportFileAsCsv)->Apply(DaySizes);
BENCHMARK(BM_ReportFileAsJson)->Apply(DaySizes);
BENCHMARK(BM_ReportFileAsNdjson)->Apply(DaySizes);
BENCHMARK(BM_ReportAsText)->Apply(DaySizes);
BENCHMARK(BM_ReportAsCsv)->Apply(DaySizes);
BENCHMARK(BM_ReportAsJson)->Apply(DaySizes);
BENCHMARK(BM_ReportAsNdjson)->Apply(DaySizes);
