#include "answer/market_rows.h"

std::vector<MarketRow> findMarketRows(const Market& market, const DateSpan& span) {
  std::vector<MarketRow> rows;
  market.forEachStock([&](const std::string& code, const Stock& stock) {
    std::optional<double> previousClose;
    bool first = true;
    stock.forEachTradingDayIn(span, [&](const Date& date, const StoredDay& trades) {
      // Only the first day of the span needs a look before it; after that the row before holds
      // the previous close.
      if (first) previousClose = closeBefore(stock, date);
      first = false;
      MarketRow row{code, summarizeDay(date, trades), previousClose, std::nullopt, std::nullopt};
      // A previous close of 0 (a price that did not read) has no ratio to tell.
      if (previousClose && *previousClose != 0 && row.day.close) {
        row.change = row.day.close->price / *previousClose - 1;
        row.gap = row.day.open->price / *previousClose - 1;
      }
      previousClose = row.day.close ? std::optional<double>(row.day.close->price) : std::nullopt;
      rows.push_back(std::move(row));
    });
  });
  return rows;
}
