#include <utility>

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

  // "No price seen yet" is kept apart from every price, so that a trade at -1 is a price too.
  std::optional<double> best;
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const double price = trades.getAt(i).getPrice();
    if (!best || (extreme == Extreme::highest ? price > *best : price < *best)) best = price;
  }

  console.writeLine("Stock code: " + day->code);
  console.writeLine("Date: " + day->date.toString());
  console.writeLine((extreme == Extreme::highest ? "Highest price: " : "Lowest price: ") +
                    formatNumber(best.value_or(-1.0)));
  console.writeLine("Start time(s): ");
  if (!best) return;
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const Transaction trade = trades.getAt(i);
    if (trade.getPrice() == *best) console.writeLine(trade.getTime().toString());
  }
}
