/*
 * Looks up a stock and hands out pointers to its stored days, for one date or for each trading day
 * of a span, without reading any trade.
 */
#include "answer/price_change_report.h"

std::optional<PriceChangeReport> findPriceChangeReport(const Market& market,
                                                       const std::string& code, const Date& date) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  // tradesOn yields a reference even for a date without trades, so there is an address to take.
  return PriceChangeReport{code, date, &stock->tradesOn(date)};
}

std::optional<SpanReport> findPriceChangeReportOver(const Market& market, const std::string& code,
                                                    const DateSpan& span) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  SpanReport report{code, span, {}};
  stock->forEachTradingDayIn(span, [&report](const Date& date, const StoredDay& trades) {
    report.days.push_back({date, &trades});
  });
  return report;
}
