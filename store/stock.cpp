#include "store/stock.h"

#include <cassert>
#include <cstdint>
#include <utility>

StoredDay& Stock::dayOn(const Date& date) {
  return transactionsByDate.try_emplace(date, date).first->second;
}

void Stock::addTransaction(Transaction transaction) {
  dayOn(transaction.getDate()).insert(transaction);
}

void Stock::addTrades(StoredDay trades) {
  StoredDay& day = dayOn(trades.getDate());
  assert(day.size() == 0);
  day = std::move(trades);
}

Stock Stock::keeping(const TradeFilter& filter) const {
  Stock kept;
  forEachTradingDay([&](const Date&, const StoredDay& day) {
    StoredDay trades = day.keeping(filter);
    if (trades.size() > 0) kept.addTrades(std::move(trades));
  });
  return kept;
}

const StoredDay& Stock::tradesOn(const Date& date) const {
  static const StoredDay kNoTrades;
  const auto entry = transactionsByDate.find(date);
  return entry == transactionsByDate.end() ? kNoTrades : entry->second;
}

const StoredDay* Stock::lastTradingDayBefore(const Date& date) const {
  for (auto entry = transactionsByDate.lower_bound(date); entry != transactionsByDate.begin();) {
    --entry;
    if (entry->second.size() > 0 && entry->first.isCalendarDate()) return &entry->second;
  }
  return nullptr;
}

void Stock::getTransactionsOn(StoredDay& result, Date date) {
  assert(result.size() == 0 || result.getDate() == date);
  // Looking the date up leaves the empty entry for a day without trades.
  const StoredDay& trades = dayOn(date);
  if (result.size() == 0) {
    result = trades;  // a copy of the day, in the same form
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
      (4 * sizeof(void*) + sizeof(Date) + sizeof(StoredDay) + 15) / 16 * 16;
  std::size_t bytes = 0;
  for (const auto& entry : transactionsByDate) bytes += kNodeBytes + entry.second.heapBytes();
  return bytes;
}
