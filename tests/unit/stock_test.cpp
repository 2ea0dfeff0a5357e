#include "store/stock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/requires.h"

namespace {

std::vector<std::string> datesOf(const Stock& stock) {
  BinarySearchTree<Date> dates;
  stock.getDates(dates);
  std::vector<std::string> written;
  for (std::int32_t i = 0; i < dates.size(); ++i) written.push_back(dates.getAt(i).toString());
  return written;
}

// Volumes act as labels for the trades; the cast to int drops the decimals std::to_string would
// print for a double.
std::vector<std::string> volumesOf(const StoredDay& trades) {
  std::vector<std::string> volumes;
  for (std::int32_t i = 0; i < trades.size(); ++i) {
    volumes.push_back(std::to_string(static_cast<int>(trades.getAt(i).getVolume())));
  }
  return volumes;
}

TEST(Stock, DefaultStockHasNoDates) { EXPECT_TRUE(datesOf(Stock()).empty()); }

TEST(Stock, FilesTradesByDateInCalendarOrderAndDropsRepeats) {
  Stock stock;
  stock.addTransaction(Transaction("2/3/2017 9:30:00 AM,10,1"));
  stock.addTransaction(Transaction("1/3/2017 9:30:00 AM,10,2"));
  stock.addTransaction(Transaction("2/3/2017 9:30:00 AM,10,1"));
  EXPECT_EQ(datesOf(stock), (std::vector<std::string>{"1/3/2017", "2/3/2017"}));

  StoredDay day;
  stock.getTransactionsOn(day, Date(2, 3, 2017));
  EXPECT_EQ(volumesOf(day), (std::vector<std::string>{"1"}));
}

// The order is that of Transaction, not of the clock: both 9:00 AM trades come first, by price
// (volume 4 at 10, then 3 at 11), and 3:45 PM (2) precedes 12:15 PM (1).
TEST(Stock, GetTransactionsOnCopiesTheDayInAscendingOrder) {
  Stock stock;
  stock.addTransaction(Transaction("1/3/2017 12:15:00 PM,10,1"));
  stock.addTransaction(Transaction("1/3/2017 3:45:00 PM,10,2"));
  stock.addTransaction(Transaction("1/3/2017 9:00:00 AM,11,3"));
  stock.addTransaction(Transaction("1/3/2017 9:00:00 AM,10,4"));
  stock.addTransaction(Transaction("2/3/2017 9:00:00 AM,10,5"));
  StoredDay day;
  stock.getTransactionsOn(day, Date("01/03/2017"));
  EXPECT_EQ(volumesOf(day), (std::vector<std::string>{"4", "3", "2", "1"}));
}

TEST(Stock, DayWithoutTradesLeavesResultAloneAndAddsOneEmptyEntry) {
  Stock stock;
  stock.addTransaction(Transaction("1/3/2017 9:00:00 AM,10,1"));
  // Asked twice because the first question files the empty entry for 9/9/2017; the second must
  // find it and not add another.
  for (int ask = 0; ask < 2; ++ask) {
    StoredDay day;
    stock.getTransactionsOn(day, Date(9, 9, 2017));
    EXPECT_EQ(day.size(), 0);
    EXPECT_EQ(datesOf(stock), (std::vector<std::string>{"1/3/2017", "9/9/2017"}));
  }
}

// Trade 2 is in both the stock and the tree and must come out once; trade 3, in the tree
// beforehand, must survive.
TEST(Stock, GetTransactionsOnIntoAFilledTreeGivesTheUnion) {
  Stock stock;
  stock.addTransaction(Transaction("1/3/2017 9:00:00 AM,10,1"));
  stock.addTransaction(Transaction("1/3/2017 9:00:00 AM,10,2"));
  StoredDay result;
  result.insert(Transaction("1/3/2017 9:00:00 AM,10,2"));
  result.insert(Transaction("1/3/2017 9:00:00 AM,10,3"));
  stock.getTransactionsOn(result, Date(1, 3, 2017));
  EXPECT_EQ(volumesOf(result), (std::vector<std::string>{"1", "2", "3"}));
}

// The trades must share one date, since inserting one of another date breaks a requirement of
// StoredDay.
StoredDay dayOf(const std::vector<Transaction>& trades) {
  StoredDay day;
  for (const Transaction& trade : trades) day.insert(trade);
  return day;
}

// The loader's way in: a day built whole is filed as it is, also over the empty entry a question
// about a day without trades leaves behind.
TEST(Stock, AddTradesFilesAWholeDayOnceOnly) {
  Stock stock;
  stock.addTransaction(Transaction("1/3/2017 9:00:00 AM,10,1"));
  StoredDay asked;
  // Leaves the empty entry for 2/3/2017 that addTrades fills below; 3/3/2017 has no entry when its
  // day is added.
  stock.getTransactionsOn(asked, Date(2, 3, 2017));
  const StoredDay day =
      dayOf({Transaction("2/3/2017 9:00:00 AM,10,2"), Transaction("2/3/2017 9:00:00 AM,10,3")});
  stock.addTrades(day);
  stock.addTrades(dayOf({Transaction("3/3/2017 1:00:00 PM,10,4")}));
  EXPECT_EQ(volumesOf(stock.tradesOn(Date(2, 3, 2017))), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(volumesOf(stock.tradesOn(Date(3, 3, 2017))), (std::vector<std::string>{"4"}));
  EXPECT_EQ(volumesOf(stock.tradesOn(Date(1, 3, 2017))), (std::vector<std::string>{"1"}));
  EXPECT_EQ(datesOf(stock), (std::vector<std::string>{"1/3/2017", "2/3/2017", "3/3/2017"}));
}

TEST(StockDeathTest,
     FilingADayTwiceOrATradeUnderAnotherDateOrAskingIntoAnotherDayBreaksTheRequirement) {
  const Transaction trade(Date(1, 3, 2017), Time(9, 0, 0, true), 1, 1);
  EXPECT_REQUIRES_BROKEN({
    Stock stock;
    stock.addTrades(dayOf({trade}));
    stock.addTrades(dayOf({trade}));
  });
  EXPECT_REQUIRES_BROKEN(dayOf({trade, Transaction(Date(2, 3, 2017), Time(9, 0, 0, true), 1, 1)}));
  // Asked into trades of another day, even for a day without trades to add.
  EXPECT_REQUIRES_BROKEN({
    Stock stock;
    StoredDay result = dayOf({trade});
    stock.getTransactionsOn(result, Date(2, 3, 2017));
  });
}

}  // namespace
