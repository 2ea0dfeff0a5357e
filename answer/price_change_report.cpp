#include "answer/price_change_report.h"

#include "answer/asked_days.h"

std::optional<PriceChangeReport> findPriceChangeReport(const Market& market,
                                                       const std::string& code,
                                                       const DateSpan& span) {
  const Stock* stock = market.find(code);
  if (stock == nullptr) return std::nullopt;
  PriceChangeReport report{code, span, {}};
  forEachDayAsked(*stock, span, [&report](const Date& date, const StoredDay& trades) {
    report.days.push_back({date, &trades});
  });
  return report;
}
