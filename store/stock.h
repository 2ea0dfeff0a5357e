#pragma once

// All the trades of one stock, filed by trading date; the market keys each stock by its code.
// The stock owns its map, the map owns one StoredDay per date, and each day owns its trades.
// Invariants: the day under a date has that date; a date entry may hold an empty day, made when
// getTransactionsOn is asked for a day without trades.
// Costs, for d dates, n trades on the date and m trades already in the caller's tree:
// addTransaction O(log d + log n), plus O(n) once when a day filed by addTrades first takes a
// trade out of order; addTrades O(log d); tradesOn O(log d); getTransactionsOn O(log d + n) into
// an empty tree, O(log d + m + n log(n + m)) otherwise; getDates O(d) into an empty tree, and
// O(d log(d + k)) into one of k dates; heapBytes O(d); forEachTradingDay O(d) and the visits;
// forEachTradingDayIn O(log d + dates between the span's ends) and the visits;
// lastTradingDayBefore O(log d) plus the empty entries and the dates of no calendar it passes.

#include <map>

#include "model/date.h"
#include "model/date_span.h"
#include "model/transaction.h"
#include "store/binary_search_tree.h"
#include "store/stored_day.h"

class Stock {
 public:
  // No trades.
  Stock() = default;

  // Files the trade under its own date; a trade equal to one already filed is dropped.
  void addTransaction(Transaction transaction);

  // Files a whole day at once by taking it over, in whatever form it has; the loader builds each
  // day complete, so there is nothing to merge with.
  // REQUIRES: the stock holds no trades on `trades.getDate()` (an empty entry is fine).
  void addTrades(StoredDay trades);

  // The trades filed under `date`, read in place; an empty day for a day without trades. The
  // reference stays valid until the stock next changes.
  const StoredDay& tradesOn(const Date& date) const;

  // Inserts every trade filed under `date` into `result`, which keeps what it held.
  // REQUIRES: `result` is empty or holds trades of `date`. A date without trades leaves `result`
  // as it was and gets an entry holding an empty day.
  void getTransactionsOn(StoredDay& result, Date date);

  // Inserts the date of every entry, those with an empty tree included, into `result`.
  void getDates(BinarySearchTree<Date>& result) const;

  // The trades `filter` keeps of every day, as a stock of their own; a day it keeps none of has
  // no entry. O(d + n) for n trades in all.
  Stock keeping(const TradeFilter& filter) const;

  // The bytes the stock holds on the heap: every day's trades and the map node it lives in. O(d).
  std::size_t heapBytes() const;

  // Calls visit(date, trades) for every date with trades, the earliest first. O(d).
  template <typename Visit>
  void forEachTradingDay(Visit visit) const {
    for (const auto& [date, trades] : transactionsByDate) {
      if (trades.size() > 0) visit(date, trades);
    }
  }

  // Calls visit(date, trades) for every date with trades that `span` contains (a calendar day),
  // the earliest first.
  template <typename Visit>
  void forEachTradingDayIn(const DateSpan& span, Visit visit) const {
    auto entry =
        span.first ? transactionsByDate.lower_bound(*span.first) : transactionsByDate.begin();
    const auto end =
        span.last ? transactionsByDate.upper_bound(*span.last) : transactionsByDate.end();
    for (; entry != end; ++entry) {
      if (entry->second.size() > 0 && span.contains(entry->first)) {
        visit(entry->first, entry->second);
      }
    }
  }

  // The trades of the last calendar day with trades before `date`, read in place; nullptr when
  // there is none. A stored date that is no calendar day is no day before another. Valid until
  // the stock next changes.
  const StoredDay* lastTradingDayBefore(const Date& date) const;

 private:
  // The entry for a date, made empty when there is none.
  StoredDay& dayOn(const Date& date);

  std::map<Date, StoredDay> transactionsByDate;
};
