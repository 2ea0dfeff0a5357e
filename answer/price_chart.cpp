#include "answer/price_chart.h"

std::optional<PriceChart> findPriceChart(const Market& market, const std::string& code,
                                         const std::optional<Date>& date) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  PriceChart chart;
  chart.code = code;
  chart.date = date;
  if (date) {
    chart.trades = &stock->tradesOn(*date);
    chart.day = summarizeDay(*date, *chart.trades);
  } else {
    chart.days = summarizeTradingDays(*stock);
  }
  return chart;
}
