/*
 * Builds both listings by walking stored days with callbacks that fill a row or answer captured by
 * reference.
 */
#include "answer/stock_list.h"

std::vector<ListedStock> listStocks(const Market& market) {
  std::vector<ListedStock> rows;
  market.forEachStock([&rows](const std::string& code, const Stock& stock) {
    ListedStock row{code, 0, {}, {}, 0};
    stock.forEachTradingDay([&row](const Date& date, const StoredDay& day) {
      // Relies on days coming earliest first: the first visit alone sets firstDate, while lastDate
      // is overwritten until the final one; three days leave dayCount at 3.
      if (row.dayCount++ == 0) row.firstDate = date;
      row.lastDate = date;
      row.tradeCount += day.size();
    });
    rows.push_back(std::move(row));
  });
  return rows;
}

std::optional<TradingDays> listTradingDays(const Market& market, const std::string& code) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  TradingDays answer{code, {}};
  stock->forEachTradingDay([&answer](const Date& date, const StoredDay& day) {
    answer.days.push_back({date, day.size()});
  });
  return answer;
}
