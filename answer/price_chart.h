#pragma once

// What a chart of a stock draws, as a value: one day (its summary and its trades, read in place)
// or, without a date, the summary of every trading day. The writers of format/ turn it into an
// SVG file or a terminal plot; neither finds the stock or walks the days itself. The day refers
// to the stored trades, so the value is only valid until the market is next asked for a stock.
// Finding it is O(log d) plus one pass over the day, or over every trade without a date.

#include <optional>
#include <string>
#include <vector>

#include "answer/day_summary.h"
#include "market/market.h"
#include "model/date.h"

struct PriceChart {
  std::string code;
  std::optional<Date> date;
  // With a date: the day's summary and its trades (never null, empty without trades).
  DaySummary day;
  const BinarySearchTree<Transaction>* trades = nullptr;
  // Without a date: every trading day, the earliest first.
  std::vector<DaySummary> days;
};

// The chart of `code` on `date`, or of all its days without one; nothing when the market has no
// stock of that code.
std::optional<PriceChart> findPriceChart(const Market& market, const std::string& code,
                                         const std::optional<Date>& date);
