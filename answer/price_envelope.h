#pragma once

// A day's trades reduced to a fixed number of equal time columns, for drawing: per column the
// first and the last price in clock order (ties in stored order), the lowest and the highest, the
// volume and the number of trades. A trade is placed by Time::secondsSinceMidnight(), clamped to
// the span, so a stored time outside the clock lands in the first or the last column. Reducing a
// day of n trades to c columns is one O(n + c) walk over the stored day in clock order, read in
// place; a caller may gather more of the day on the same walk.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "answer/clock_order.h"
#include "model/transaction.h"
#include "store/stored_day.h"

struct EnvelopeColumn {
  std::int64_t tradeCount = 0;
  // Meaningful iff tradeCount > 0.
  double first = 0.0;
  double last = 0.0;
  double low = 0.0;
  double high = 0.0;
  double volume = 0.0;  // summed in clock order
};

// The column of `count` equal columns over [start, end] that `seconds` falls into, clamped to
// the span. O(1). REQUIRES: count >= 1; start < end; both within +-kMaxEnvelopeSpan.
std::int32_t columnOfSpan(std::int64_t seconds, std::int64_t start, std::int64_t end,
                          std::int64_t count);

struct PriceEnvelope {
  std::int64_t start = 0;  // seconds since midnight at the left edge of column 0
  std::int64_t end = 0;    // at the right edge of the last column
  std::vector<EnvelopeColumn> columns;

  // The column that `seconds` falls into, clamped to the span. O(1).
  std::int32_t columnOf(std::int64_t seconds) const {
    return columnOfSpan(seconds, start, end, static_cast<std::int64_t>(columns.size()));
  }
};

// The bound on the ends of an envelope's span, in seconds (34 years, far beyond a day): small
// enough that placing a trade in up to 2^31 columns never overflows 64 bits.
constexpr std::int64_t kMaxEnvelopeSpan = std::int64_t{1} << 30;

// Reduces `trades` to `columns` columns over [start, end] seconds since midnight, and calls
// visit(trade, column) for each trade on the way, in clock order (ties in stored order), with
// the column it falls into. REQUIRES: columns >= 1; start < end; both within +-kMaxEnvelopeSpan.
template <typename Visit>
PriceEnvelope priceEnvelope(const StoredDay& trades, std::int32_t columns, std::int64_t start,
                            std::int64_t end, Visit visit);

// The same without a visit.
PriceEnvelope priceEnvelope(const StoredDay& trades, std::int32_t columns, std::int64_t start,
                            std::int64_t end);

template <typename Visit>
PriceEnvelope priceEnvelope(const StoredDay& trades, std::int32_t columns, std::int64_t start,
                            std::int64_t end, Visit visit) {
  assert(columns >= 1 && start < end);
  assert(start >= -kMaxEnvelopeSpan && end <= kMaxEnvelopeSpan);
  PriceEnvelope envelope{start, end,
                         std::vector<EnvelopeColumn>(static_cast<std::size_t>(columns))};
  // In clock order the first trade a column meets is its first and the latest its last.
  forEachInClockOrder(trades, [&envelope, &visit](const Transaction& trade) {
    const std::int32_t at = envelope.columnOf(trade.getTime().secondsSinceMidnight());
    EnvelopeColumn& column = envelope.columns[static_cast<std::size_t>(at)];
    const double price = trade.getPrice();
    if (column.tradeCount++ == 0) {
      column.first = column.low = column.high = price;
    } else {
      column.low = std::min(column.low, price);
      column.high = std::max(column.high, price);
    }
    column.last = price;
    column.volume += trade.getVolume();
    visit(trade, at);
  });
  return envelope;
}
