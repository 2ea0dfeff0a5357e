#include "answer/price_envelope.h"

#include <algorithm>

std::int32_t columnOfSpan(std::int64_t seconds, std::int64_t start, std::int64_t end,
                          std::int64_t count) {
  const std::int64_t span = end - start;
  const std::int64_t offset = std::clamp(seconds, start, end) - start;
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
  return priceEnvelope(trades, columns, start, end, [](const Transaction&, std::int32_t) {});
}
