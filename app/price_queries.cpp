#include <utility>
#include <vector>

#include "model/number_format.h"
#include "app/stock_market.h"

const Stock* StockMarket::findStockOrSay(const std::string& code) {
  const auto stock = stocks.find(code);
  if (stock != stocks.end()) return &stock->second;
  console.writeLine("Stock does not exist.");
  return nullptr;
}

std::optional<StockMarket::Question> StockMarket::askCodeAndDate() {
  std::optional<std::string> code = console.ask("Enter stock code: ");
  if (!code) return std::nullopt;
  const Stock* stock = findStockOrSay(*code);
  if (stock == nullptr) return std::nullopt;
  const std::optional<std::string> dateText = console.ask("Enter date (dd/mm/yyyy): ");
  if (!dateText) return std::nullopt;
  return Question{stock, std::move(*code), Date(*dateText)};
}

void StockMarket::showHighestPrice() { showExtremePrice(Extreme::highest); }

void StockMarket::showLowestPrice() { showExtremePrice(Extreme::lowest); }

void StockMarket::showExtremePrice(Extreme extreme) {
  const std::optional<Question> question = askCodeAndDate();
  if (!question) return;
  writeExtremePrice(extreme, question->code, question->date,
                    question->stock->tradesOn(question->date));
}

bool StockMarket::answerExtremePrice(Extreme extreme, const std::string& code,
                                     const std::string& dateText) {
  const Stock* stock = findStockOrSay(code);
  if (stock == nullptr) return false;
  const Date date(dateText);
  writeExtremePrice(extreme, code, date, stock->tradesOn(date));
  return true;
}

void StockMarket::writeExtremePrice(Extreme extreme, const std::string& code, const Date& date,
                                    const BinarySearchTree<Transaction>& trades) {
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

  console.writeLine("Stock code: " + code);
  console.writeLine("Date: " + date.toString());
  console.writeLine((extreme == Extreme::highest ? "Highest price: " : "Lowest price: ") +
                    formatNumber(best.value_or(-1.0)));
  console.writeLine("Start time(s): ");
  for (const std::int32_t position : atBest) {
    console.writeLine(trades.getAt(position).getTime().toString());
  }
}
