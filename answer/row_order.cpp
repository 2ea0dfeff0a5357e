/*
 * Matches the name exactly, case included, and gives each field as a double so that orderRows can
 * compare them alike.
 */
#include "answer/row_order.h"

std::optional<double> summaryField(const DaySummary& day, std::string_view name) {
  // A missing price stays absent, since a 0 would be sorted as a real price.
  const auto price = [](const std::optional<TimedPrice>& timed) {
    return timed ? std::optional<double>(timed->price) : std::nullopt;
  };
  if (name == "open") return price(day.open);
  if (name == "high") return price(day.high);
  if (name == "low") return price(day.low);
  if (name == "close") return price(day.close);
  if (name == "volume") return day.volume;
  if (name == "value") return day.value;
  if (name == "vwap") return day.vwap;
  if (name == "trade_count") return static_cast<double>(day.tradeCount);
  return std::nullopt;
}
