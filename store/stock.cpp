#include "store/stock.h"

#include <cassert>
#include <cstdint>
#include <utility>

namespace {

[[maybe_unused]] bool allOn(const Date& date, const BinarySearchTree<Transaction>& trades) {
  for (std::int32_t i = 0; i < trades.size(); ++i) {
    if (!(trades.getAt(i).getDate() == date)) return false;
  }
  return true;
}

}  // namespace

void Stock::addTransaction(Transaction transaction) {
  transactionsByDate[transaction.getDate()].insert(transaction);
}

void Stock::addTrades(const Date& date, BinarySearchTree<Transaction> trades) {
  assert(allOn(date, trades));
  BinarySearchTree<Transaction>& day = transactionsByDate[date];
  assert(day.size() == 0);
  day = std::move(trades);
}

const BinarySearchTree<Transaction>& Stock::tradesOn(const Date& date) const {
  static const BinarySearchTree<Transaction> kNoTrades;
  const auto entry = transactionsByDate.find(date);
  return entry == transactionsByDate.end() ? kNoTrades : entry->second;
}

const BinarySearchTree<Transaction>* Stock::lastTradingDayBefore(const Date& date) const {
  for (auto entry = transactionsByDate.lower_bound(date); entry != transactionsByDate.begin();) {
    --entry;
    if (entry->second.size() > 0) return &entry->second;
  }
  return nullptr;
}

void Stock::getTransactionsOn(BinarySearchTree<Transaction>& result, Date date) {
  // Looking the date up through operator[] is what leaves the empty entry for a day without trades.
  const BinarySearchTree<Transaction>& trades = transactionsByDate[date];
  if (result.size() == 0) {
    result = trades;  // a copy of the pool, in the same form
    return;
  }
  for (std::int32_t i = 0; i < trades.size(); ++i) result.insert(trades.getAt(i));
}

void Stock::getDates(BinarySearchTree<Date>& result) const {
  for (const auto& entry : transactionsByDate) result.insert(entry.first);
}

std::size_t Stock::heapBytes() const {
  // A map node holds its key and value beside three links and a colour, rounded up by malloc to
  // 16 bytes; the count follows what the node allocation really takes.
  constexpr std::size_t kNodeBytes =
      (4 * sizeof(void*) + sizeof(Date) + sizeof(BinarySearchTree<Transaction>) + 15) / 16 * 16;
  std::size_t bytes = 0;
  for (const auto& entry : transactionsByDate) bytes += kNodeBytes + entry.second.heapBytes();
  return bytes;
}
