#pragma once

// A day's trades reduced to a fixed number of equal time columns, for drawing: per column the
// first and the last price in clock order (ties in stored order), the lowest and the highest, the
// volume and the number of trades. A trade is placed by Time::secondsSinceMidnight(), clamped to
// the span, so a stored time outside the clock lands in the first or the last column. Reducing a
// day of n trades to c columns is one O(n + c) pass over the stored day, read in place.

#include <cstdint>
#include <vector>

#include "model/transaction.h"
#include "store/stored_day.h"

struct EnvelopeColumn {
  std::int64_t tradeCount = 0;
  // Meaningful iff tradeCount > 0.
  double first = 0.0;
  double last = 0.0;
  double low = 0.0;
  double high = 0.0;
  double volume = 0.0;
};

struct PriceEnvelope {
  std::int64_t start = 0;  // seconds since midnight at the left edge of column 0
  std::int64_t end = 0;    // at the right edge of the last column
  std::vector<EnvelopeColumn> columns;

  // The column that `seconds` falls into, clamped to the span. O(1).
  std::int32_t columnOf(std::int64_t seconds) const;
};

// The bound on the ends of an envelope's span, in seconds (34 years, far beyond a day): small
// enough that placing a trade in up to 2^31 columns never overflows 64 bits.
constexpr std::int64_t kMaxEnvelopeSpan = std::int64_t{1} << 30;

// Reduces `trades` to `columns` columns over [start, end] seconds since midnight.
// REQUIRES: columns >= 1; start < end; both within +-kMaxEnvelopeSpan.
PriceEnvelope priceEnvelope(const StoredDay& trades, std::int32_t columns, std::int64_t start,
                            std::int64_t end);
