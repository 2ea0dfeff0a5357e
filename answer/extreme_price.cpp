#include "answer/extreme_price.h"

std::optional<ExtremePrice> findExtremePrice(const Market& market, const std::string& code,
                                             const Date& date, Extreme extreme) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  ExtremePrice answer{code, date, extreme, std::nullopt, {}};
  // One pass finds the extreme and the times at it: the day is read from memory once, which is
  // what a query on a big day costs.
  const BinarySearchTree<Transaction>& trades = stock->tradesOn(date);
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const Transaction& trade = trades.getAt(i);
    const double price = trade.getPrice();
    if (!answer.price || (extreme == Extreme::highest ? price > *answer.price
                                                      : price < *answer.price)) {
      answer.price = price;
      answer.times.clear();
    }
    if (price == *answer.price) answer.times.push_back(trade.getTime());
  }
  return answer;
}

std::optional<ExtremePrice> findHighestPrice(const Market& market, const std::string& code,
                                             const Date& date) {
  return findExtremePrice(market, code, date, Extreme::highest);
}

std::optional<ExtremePrice> findLowestPrice(const Market& market, const std::string& code,
                                            const Date& date) {
  return findExtremePrice(market, code, date, Extreme::lowest);
}
