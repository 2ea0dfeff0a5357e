#include "store/stock.h"

#include <cstdint>
#include <utility>

Stock::Stock(std::string code) : code(std::move(code)) {}

void Stock::addTransaction(Transaction transaction) {
  transactionsByDate[transaction.getDate()].insert(transaction);
}

void Stock::getTransactionsOn(BinarySearchTree<Transaction>& result, Date date) {
  // Looking the date up through operator[] is what leaves the empty entry for a day without trades.
  const BinarySearchTree<Transaction>& trades = transactionsByDate[date];
  for (std::int32_t i = 0; i < trades.size(); ++i) {
    const Transaction trade = trades.getAt(i);
    if (trade.getDate() == date) result.insert(trade);
  }
}

void Stock::getDates(BinarySearchTree<Date>& result) const {
  for (const auto& entry : transactionsByDate) result.insert(entry.first);
}
