#pragma once

// The small market the answer tests ask, written as files and opened as each kind of market the
// program has: the full load, and the market read a stock at a time either holding every stock
// from the start or holding only the one asked last (so an answer that kept a stock past its
// question would read a freed one).
// Every answer must be the same on each. ACME trades three times on kSmallMarketDay and once a day
// later; the hostile code trades at the values that lose something when rounded or printed
// carelessly; ACME's sales index also names a file that is missing.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "market/market.h"
#include "model/date.h"
#include "tests/unit/market_folder.h"

enum class MarketKind { full, lazyHoldingAll, lazyHoldingOne };

// Names the kind in test listings.
void PrintTo(MarketKind kind, std::ostream* out);

inline const Date kSmallMarketDay(5, 3, 2017);
inline const std::string kHostileCode = "X,Y\"Z\tW";

// A test on the small market, once for each kind of market.
class SmallMarketTest : public ::testing::TestWithParam<MarketKind> {
 protected:
  void SetUp() override;

  // The path the loader reports for `name` under the market folder.
  std::string pathOf(const std::string& name) const;

  MarketFolder folder;  // outlives the market, which may read it at any question
  std::unique_ptr<Market> market;
};

// The market in `folder` opened as `kind`; a lazy market holding all reads `codes` at once. With
// `inspectLines` the load looks at every line for what did not read cleanly, as a check does.
std::unique_ptr<Market> openMarket(const MarketFolder& folder, MarketKind kind,
                                   const std::vector<std::string>& codes,
                                   bool inspectLines = false);

// The name of a case in test listings: full, lazyHoldingAll, lazyHoldingOne.
std::string nameOfKind(const ::testing::TestParamInfo<MarketKind>& kind);

// Runs every test of `Suite`, a SmallMarketTest, on each kind of market.
#define STOCKMARKET_ON_EVERY_MARKET(Suite)                                                         \
  INSTANTIATE_TEST_SUITE_P(                                                                        \
      Markets, Suite,                                                                              \
      ::testing::Values(MarketKind::full, MarketKind::lazyHoldingAll, MarketKind::lazyHoldingOne), \
      nameOfKind)

// Runs every test of `Suite`, a SmallMarketTest of writers, on the full load alone: a writer reads
// only the answer's value, which the answer tests hold the same on every kind of market.
#define STOCKMARKET_ON_ONE_MARKET(Suite) \
  INSTANTIATE_TEST_SUITE_P(Market, Suite, ::testing::Values(MarketKind::full), nameOfKind)
