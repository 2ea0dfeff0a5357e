#include "answer/price_change_report.h"

std::optional<PriceChangeReport> findPriceChangeReport(const Market& market,
                                                       const std::string& code, const Date& date) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  return PriceChangeReport{code, date, &stock->tradesOn(date)};
}
