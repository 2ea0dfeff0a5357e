#include <utility>
#include <vector>

#include "app/number_format.h"
#include "app/stock_market.h"

std::optional<StockMarket::DayOfTrades> StockMarket::askForDayOfTrades() {
  std::optional<std::string> code = console.ask("Enter stock code: ");
  if (!code) return std::nullopt;
  const auto stock = stocks.find(*code);
  if (stock == stocks.end()) {
    console.writeLine("Stock does not exist.");
    return std::nullopt;
  }
  std::optional<std::string> dateText = console.ask("Enter date (dd/mm/yyyy): ");
  if (!dateText) return std::nullopt;
  const Date date(*dateText);
  return DayOfTrades{std::move(*code), date, stock->second.tradesOn(date)};
}

void StockMarket::showHighestPrice() { showExtremePrice(Extreme::highest); }

void StockMarket::showLowestPrice() { showExtremePrice(Extreme::lowest); }

void StockMarket::showExtremePrice(Extreme extreme) {
  const std::optional<DayOfTrades> day = askForDayOfTrades();
  if (!day) return;
  const BinarySearchTree<Transaction>& trades = day->trades;

  // One pass over the day finds the extreme and the positions of the trades at it, in order: the
  // day is read from memory once, which is what a query on a big day costs. "No price seen yet"
  // is kept apart from every price, so that a trade at -1 is a price too.
  std::optional<double> best;
  std::vector<std::int32_t> atBest;
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const double price = trades.getAt(i).getPrice();
    if (!best || (extreme == Extreme::highest ? price > *best : price < *best)) {
      best = price;
      atBest.clear();
    }
    if (price == *best) atBest.push_back(i);
  }

  console.writeLine("Stock code: " + day->code);
  console.writeLine("Date: " + day->date.toString());
  console.writeLine((extreme == Extreme::highest ? "Highest price: " : "Lowest price: ") +
                    formatNumber(best.value_or(-1.0)));
  console.writeLine("Start time(s): ");
  for (const std::int32_t position : atBest) {
    console.writeLine(trades.getAt(position).getTime().toString());
  }
}
