#include "answer/price_envelope.h"

#include <algorithm>
#include <cassert>
#include <utility>

std::int32_t PriceEnvelope::columnOf(std::int64_t seconds) const {
  const std::int64_t span = end - start;
  const std::int64_t offset = std::clamp(seconds, start, end) - start;
  const auto count = static_cast<std::int64_t>(columns.size());
  // offset * count stays below 2^31 * 2^31: no overflow in 64 bits. A day's span times its
  // columns fits in 32 bits, and a 32-bit division is the quicker: the envelope divides a trade.
  if (span * count <= std::int64_t{UINT32_MAX}) {
    const std::uint32_t column =
        static_cast<std::uint32_t>(offset * count) / static_cast<std::uint32_t>(span);
    return static_cast<std::int32_t>(std::min<std::int64_t>(column, count - 1));
  }
  return static_cast<std::int32_t>(std::min(offset * count / span, count - 1));
}

PriceEnvelope priceEnvelope(const StoredDay& trades, std::int32_t columns, std::int64_t start,
                            std::int64_t end) {
  assert(columns >= 1 && start < end);
  assert(start >= -kMaxEnvelopeSpan && end <= kMaxEnvelopeSpan);
  PriceEnvelope envelope{start, end,
                         std::vector<EnvelopeColumn>(static_cast<std::size_t>(columns))};
  // The clock keys of each column's first and last trade; a stored position breaks ties, and
  // since positions only grow, "not later" keeps the first and "not earlier" the last.
  std::vector<std::pair<Time::ClockKey, Time::ClockKey>> keys(envelope.columns.size());
  for (std::int32_t i = 0; i < trades.size(); ++i) {
    const Transaction& trade = trades.getAt(i);
    const Time time = trade.getTime();
    const auto at = static_cast<std::size_t>(envelope.columnOf(time.secondsSinceMidnight()));
    EnvelopeColumn& column = envelope.columns[at];
    const Time::ClockKey key = time.clockKey();
    const double price = trade.getPrice();
    if (column.tradeCount++ == 0) {
      column.first = column.last = column.low = column.high = price;
      keys[at] = {key, key};
    } else {
      if (key < keys[at].first) column.first = price, keys[at].first = key;
      if (!(key < keys[at].second)) column.last = price, keys[at].second = key;
      column.low = std::min(column.low, price);
      column.high = std::max(column.high, price);
    }
    column.volume += trade.getVolume();
  }
  return envelope;
}
