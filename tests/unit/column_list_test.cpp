#include "format/column_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "format/bars_writer.h"
#include "format/market_totals_writer.h"
#include "format/market_writer.h"
#include "format/stock_list_writer.h"
#include "format/summary_writer.h"
#include "tests/unit/written.h"

namespace {

// The fields of a csv text without quotes: a vector of cells per line, the header first.
std::vector<std::vector<std::string>> csvCells(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    std::vector<std::string> cells;
    std::size_t start = at;
    for (;;) {
      const std::size_t comma = text.find(',', start);
      if (comma == std::string::npos || comma > end) {
        cells.push_back(text.substr(start, end - start));
        break;
      }
      cells.push_back(text.substr(start, comma - start));
      start = comma + 1;
    }
    lines.push_back(std::move(cells));
    at = end + 1;
  }
  return lines;
}

// The cell as a number when the whole of it reads as one; NaN too.
std::optional<double> numberIn(const std::string& cell) {
  if (cell.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(cell.c_str(), &end);
  if (*end != '\0') return std::nullopt;
  return number;
}

// -1, 0 or 1 as cell a comes before, with or after cell b in the ascending order of a column that
// csv writes them in: numbers by value, anything else (ISO dates and times, codes) by bytes.
int compareCells(const std::string& a, const std::string& b) {
  const std::optional<double> x = numberIn(a), y = numberIn(b);
  if (x && y) return *x < *y ? -1 : *y < *x ? 1 : 0;
  return a < b ? -1 : b < a ? 1 : 0;
}

// True iff the cell holds no value to order by: empty, or NaN.
bool holdsNone(const std::string& cell) {
  const std::optional<double> number = numberIn(cell);
  return cell.empty() || (number && std::isnan(*number));
}

// The lines of `rows` (csv cells under `header`) in the order of `keys`, as a person would sort
// them by hand: rows without a value last in each key, ties by their place in the answer.
std::vector<std::size_t> modelOrder(const std::vector<std::vector<std::string>>& rows,
                                    const std::vector<std::string>& header,
                                    const std::vector<RowOrder::Key>& keys) {
  std::vector<std::size_t> columns;
  for (const RowOrder::Key& key : keys) {
    columns.push_back(std::find(header.begin(), header.end(), key.field) - header.begin());
  }
  const auto before = [&](std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string& x = rows[a][columns[k]];
      const std::string& y = rows[b][columns[k]];
      if (holdsNone(x) || holdsNone(y)) {
        if (holdsNone(x) != holdsNone(y)) return holdsNone(y);
        continue;
      }
      const int order = compareCells(x, y);
      if (order != 0) return keys[k].ascending ? order < 0 : order > 0;
    }
    return a < b;
  };
  // Each row's place is the number of rows before it: no sort algorithm of the library is trusted.
  std::vector<std::size_t> placed(rows.size());
  for (std::size_t a = 0; a < rows.size(); ++a) {
    std::size_t place = 0;
    for (std::size_t b = 0; b < rows.size(); ++b) place += before(b, a) ? 1 : 0;
    placed[place] = a;
  }
  return placed;
}

// True iff two cells of a column are in one run of --per: both without a value, or equal values.
bool sameRun(const std::string& a, const std::string& b) {
  if (holdsNone(a) || holdsNone(b)) return holdsNone(a) && holdsNone(b);
  return compareCells(a, b) == 0;
}

// Orders `value` by every column alone, both ways, and by `combined` keys, each cut to 5 rows
// too, and to 3 rows of each run of equal values of the first key's column (--per), and checks
// the csv it writes against the model's order and cut of its unordered csv.
template <typename Value>
void expectOrdersAsTheModel(const Value& value, const AnswerWriters<Value>& writers,
                            const std::vector<std::vector<RowOrder::Key>>& combined) {
  const std::vector<std::vector<std::string>> lines =
      csvCells(written(value, Format::csv, writers));
  const std::vector<std::string>& header = lines.front();
  const std::vector<std::vector<std::string>> rows(lines.begin() + 1, lines.end());
  ASSERT_GT(rows.size(), 16u) << "too few rows to tell a stable sort from an unstable one";
  std::vector<std::vector<RowOrder::Key>> orders = combined;
  for (const std::string& column : header) {
    orders.push_back({{column, false}});
    orders.push_back({{column, true}});
  }
  struct Cut {
    std::optional<std::size_t> limit;
    bool perFirstKey;
  };
  for (const std::vector<RowOrder::Key>& keys : orders) {
    const std::size_t perColumn =
        std::find(header.begin(), header.end(), keys.front().field) - header.begin();
    for (const Cut cut : {Cut{std::nullopt, false}, Cut{5, false}, Cut{3, true}}) {
      std::string asked;
      for (const RowOrder::Key& key : keys) asked += (key.ascending ? " +" : " ") + key.field;
      if (cut.limit) asked += " --limit " + std::to_string(*cut.limit);
      if (cut.perFirstKey) asked += " --per " + keys.front().field;
      Value ordered = value;
      RowOrder order{keys, cut.limit, std::nullopt};
      if (cut.perFirstKey) order.per = keys.front().field;
      writers.order(ordered, order);
      std::vector<std::vector<std::string>> expected;
      const std::vector<std::size_t> model = modelOrder(rows, header, keys);
      std::size_t inRun = 0;  // the rows before this one in its run
      for (std::size_t at = 0; at < model.size(); ++at) {
        const std::size_t row = model[at];
        const bool same = at > 0 && sameRun(rows[row][perColumn], rows[model[at - 1]][perColumn]);
        inRun = same ? inRun + 1 : 0;
        if (!cut.limit || (cut.perFirstKey ? inRun : expected.size()) < *cut.limit) {
          expected.push_back(rows[row]);
        }
      }
      const std::vector<std::vector<std::string>> got =
          csvCells(written(ordered, Format::csv, writers));
      EXPECT_EQ(std::vector<std::vector<std::string>>(got.begin() + 1, got.end()), expected)
          << "--sort" << asked;
    }
  }
}

// 24 days of a stock with ties in every field, days without trades (no prices, no average) and
// an average that is NaN.
std::vector<DaySummary> tiedDays() {
  const double prices[] = {12.5, 13, 12.5, 11, 13, 12.5};
  const double volumes[] = {100, 300, 100, 200};
  std::vector<DaySummary> days;
  for (int i = 0; i < 24; ++i) {
    DaySummary day;
    day.date = Date(6 + i % 5, 3, 2017);
    if (i % 7 != 3) {
      const double price = prices[i % 6];
      day.tradeCount = 1 + i % 3;
      day.open = TimedPrice{price, Time(9 + i % 4, 30, 0, true)};
      day.high = TimedPrice{price + i % 2, Time(10 + i % 3, 0, 0, true)};
      day.low = TimedPrice{price - 1, Time(1 + i % 2, 15, 0, false)};
      day.close = TimedPrice{prices[(i + 1) % 6], Time(3, 0, 0, false)};
      day.volume = volumes[i % 4];
      day.value = day.volume * price;
      day.vwap = i % 5 == 1 ? std::nan("") : price;
    }
    days.push_back(day);
  }
  return days;
}

TEST(ColumnList, EveryColumnOfEveryAnswerOfRowsSortsAsTheModelWithTiesNanAndEmptyFields) {
  const std::vector<DaySummary> days = tiedDays();
  const std::vector<std::vector<RowOrder::Key>> combined = {
      {{"date", true}, {"close", false}},
      {{"trade_count", false}, {"vwap", true}, {"open", false}},
  };
  expectOrdersAsTheModel(StockSummary{"ACME", days}, kStockSummaryWriters, combined);

  std::vector<MarketRow> market;
  const char* codes[] = {"BNQ", "AXR", "CVL", "AXR"};
  for (std::size_t i = 0; i < days.size(); ++i) {
    const std::optional<double> previous =
        i % 6 == 2 ? std::nullopt : std::optional<double>(i % 2 == 0 ? 12.5 : 0);
    std::optional<double> change;
    std::optional<double> gap;
    if (previous && *previous != 0 && days[i].close) {
      change = days[i].close->price / *previous - 1;
      gap = days[i].open->price / *previous - 1;
    }
    market.push_back({codes[i % 4], days[i], previous, change, gap});
  }
  expectOrdersAsTheModel(market, kMarketRowsWriters,
                         {{{"code", true}, {"change", false}},
                          {{"date", true}, {"change", false}},
                          {{"prev_close", false}},
                          {{"gap", true}, {"code", false}}});

  std::vector<StockTotals> stockTotals;
  std::vector<DayTotals> dayTotals;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const DaySummary& day = days[i];
    const auto price = [](const std::optional<TimedPrice>& timed) {
      return timed ? std::optional<double>(timed->price) : std::nullopt;
    };
    StockTotals stock{codes[i % 4],
                      day.date,
                      days[(i + 3) % days.size()].date,
                      price(day.open),
                      price(day.high),
                      price(day.low),
                      price(day.close),
                      day.volume,
                      day.value,
                      day.vwap,
                      day.tradeCount,
                      static_cast<std::int64_t>(i % 3),
                      market[i].previousClose,
                      market[i].change,
                      std::nullopt,
                      std::nullopt};
    if (day.high) stock.highDate = days[(i + 1) % days.size()].date;
    if (day.low) stock.lowDate = day.date;
    stockTotals.push_back(stock);
    const std::int64_t count = day.tradeCount;
    dayTotals.push_back({day.date, count * 2, count % 2, static_cast<std::int64_t>(i % 2),
                         static_cast<std::int64_t>(i % 3), day.volume, day.value, count});
  }
  expectOrdersAsTheModel(stockTotals, kStockTotalsWriters,
                         {{{"value", false}, {"code", true}},
                          {{"high_date", true}, {"change", false}},
                          {{"day_count", false}, {"to", true}, {"low_date", false}}});
  expectOrdersAsTheModel(
      dayTotals, kDayTotalsWriters,
      {{{"advancers", false}, {"date", true}}, {{"unchanged", true}, {"value", false}}});

  StockBars bars{"ACME", 3600, {}};
  for (std::size_t i = 0; i < days.size(); ++i) {
    const Time start(9 + static_cast<int>(i % 4), 0, 0, true);
    bars.bars.push_back({start, Time(9 + static_cast<int>(i % 4), 59, 59, true), days[i]});
  }
  expectOrdersAsTheModel(bars, kStockBarsWriters, {{{"date", true}, {"start", false}}});

  std::vector<ListedStock> stocks;
  TradingDays listed{"ACME", {}};
  for (std::size_t i = 0; i < days.size(); ++i) {
    stocks.push_back({codes[i % 4], static_cast<std::int64_t>(i % 3), days[i].date,
                      days[(i + 2) % days.size()].date, days[i].tradeCount * 7});
    listed.days.push_back({days[i].date, days[i].tradeCount});
  }
  expectOrdersAsTheModel(stocks, kStockListWriters, {{{"day_count", true}, {"code", false}}});
  expectOrdersAsTheModel(listed, kTradingDaysWriters, {{{"trade_count", false}, {"date", true}}});
}

}  // namespace
