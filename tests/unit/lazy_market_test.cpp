#include "load/lazy_market.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/market_folder.h"

namespace {

// Which stocks the lazy market holds is seen from outside by changing the files under it: every
// stock is first written at price 1, then rewritten at a higher price once it has been read. A
// stock still held answers 1; one that was dropped, or not read before, answers the new price.

const Date kDay(1, 3, 2017);
const std::vector<std::string> kCodes = {"A", "B", "C", "D"};
constexpr int kTradesPerStock = 2000;

// The sales lines of a stock of kTradesPerStock trades on kDay at `price`, a second apart.
std::vector<std::string> tradesAt(int price) {
  std::vector<std::string> lines;
  for (int i = 0; i < kTradesPerStock; ++i) {
    const int seconds = 9 * 3600 + i;
    lines.push_back("1/3/2017 " + std::to_string(seconds / 3600) + ":" +
                    std::to_string(seconds / 60 % 60) + ":" + std::to_string(seconds % 60) +
                    " AM," + std::to_string(price) + ",100");
  }
  return lines;
}

class LazyMarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string codeIndex;
    for (const std::string& code : kCodes) codeIndex += code + "\n";
    folder.put("code_index.txt", codeIndex);
    writeEveryStockAt(1);
  }

  void writeEveryStockAt(int price) const {
    for (const std::string& code : kCodes) folder.putStock(code, tradesAt(price));
  }

  LazySettings settings(std::uint64_t memoryLimit) const {
    LazySettings lazy;
    lazy.load.folder = folder.path().string();
    lazy.load.threads = 1;
    lazy.memoryLimit = memoryLimit;
    return lazy;
  }

  // The heap bytes of one stock as the market counts them (every stock has the same shape).
  std::uint64_t stockBytes() const {
    const LazyMarket market(settings(std::uint64_t{1} << 40));
    market.find(kCodes.front());
    return market.heldBytes();
  }

  // A limit whose share for stocks holds `stocks` of them and not one more: the stocks may take
  // the limit less a sixth of it and the index's few hundred bytes, so a limit of 6/5 of
  // stocks + 1/2 stock bytes leaves half a stock of room either way.
  std::uint64_t limitHolding(std::uint64_t stocks) const {
    return (2 * stocks + 1) * stockBytes() * 6 / 10;
  }

  // The price `code` answers on kDay, which tells the file it was read from.
  static double priceOf(const LazyMarket& market, const std::string& code) {
    const Stock* stock = market.find(code);
    if (stock == nullptr || stock->tradesOn(kDay).size() == 0) return 0;
    return stock->tradesOn(kDay).getAt(0).getPrice();
  }

  MarketFolder folder;
};

TEST_F(LazyMarketTest, DropsTheStockAskedForLeastRecentlyNotTheOneReadFirst) {
  const LazyMarket market(settings(limitHolding(2)));
  for (const char* code : {"A", "B", "A", "C"}) ASSERT_NE(market.find(code), nullptr) << code;
  EXPECT_EQ(market.heldBytes(), 2 * stockBytes());
  writeEveryStockAt(2);
  // A was read first but asked for again after B, so B went to make room for C.
  EXPECT_EQ(priceOf(market, "A"), 1);
  EXPECT_EQ(priceOf(market, "C"), 1);
  EXPECT_EQ(priceOf(market, "B"), 2);
}

// Stocks asked for one after the other, under limits for none to all of them: never more held
// than the share for stocks allows, and always the most recent ones that fit.
TEST_F(LazyMarketTest, HeldStocksStayWithinTheLimitLessTheAllocatorsShare) {
  const std::uint64_t bytes = stockBytes();
  for (const std::uint64_t fits : {0u, 1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(std::to_string(fits) + " stocks fit");
    writeEveryStockAt(1);
    const std::uint64_t limit = fits == 0 ? 1 : limitHolding(fits);
    std::vector<std::pair<std::string, std::uint64_t>> toldOver;
    LazySettings lazy = settings(limit);
    lazy.onStockOverLimit = [&toldOver](const std::string& code, std::uint64_t stock,
                                        std::uint64_t) { toldOver.emplace_back(code, stock); };
    const LazyMarket market(std::move(lazy));
    for (std::size_t asked = 1; asked <= kCodes.size(); ++asked) {
      ASSERT_NE(market.find(kCodes[asked - 1]), nullptr);
      // A stock larger than the whole share is kept all the same, alone.
      const std::uint64_t held = std::max<std::uint64_t>(std::min<std::uint64_t>(asked, fits), 1);
      EXPECT_EQ(market.heldBytes(), held * bytes) << asked << " asked";
      if (fits > 0) {
        EXPECT_LE(market.heldBytes(), limit - limit / 6) << asked << " asked";
      }
    }
    writeEveryStockAt(2);
    for (std::size_t k = 0; k < kCodes.size(); ++k) {
      const bool stillHeld = k < std::max<std::uint64_t>(fits, 1);
      EXPECT_EQ(priceOf(market, kCodes[kCodes.size() - 1 - k]), stillHeld ? 1 : 2)
          << kCodes[kCodes.size() - 1 - k];
    }
    // The stock over the limit is told of once, at its first read, not when read again.
    if (fits == 0) {
      ASSERT_EQ(toldOver.size(), kCodes.size());
      for (std::size_t k = 0; k < kCodes.size(); ++k) {
        EXPECT_EQ(toldOver[k], std::make_pair(kCodes[k], bytes));
      }
    } else {
      EXPECT_TRUE(toldOver.empty());
    }
  }
}

// A listing goes through every stock: it visits the held ones as held, without reading them
// again, reads the others, leaves held what was held and keeps none of the others.
TEST_F(LazyMarketTest, GoingThroughEveryStockVisitsWhatWasHeldAndKeepsNothingMore) {
  const LazyMarket market(settings(limitHolding(2)));
  market.find("B");
  market.find("D");
  const std::uint64_t before = market.heldBytes();
  writeEveryStockAt(2);
  std::vector<std::pair<std::string, double>> visited;
  market.forEachStock([&](const std::string& code, const Stock& stock) {
    visited.emplace_back(code, stock.tradesOn(kDay).getAt(0).getPrice());
    EXPECT_EQ(stock.tradesOn(kDay).size(), kTradesPerStock) << code;
  });
  EXPECT_EQ(visited,
            (std::vector<std::pair<std::string, double>>{{"A", 2}, {"B", 1}, {"C", 2}, {"D", 1}}));
  EXPECT_EQ(market.heldBytes(), before);
  writeEveryStockAt(3);
  EXPECT_EQ(priceOf(market, "B"), 1);
  EXPECT_EQ(priceOf(market, "D"), 1);
  EXPECT_EQ(priceOf(market, "A"), 3);
}

TEST_F(LazyMarketTest, UnlistedCodeAndCodeWithoutTradesHaveNoStockAndHoldNothing) {
  folder.put("code_index.txt", "A\nEMPTY\n");
  folder.putStock("EMPTY", {"", ""});
  const LazyMarket market(settings(limitHolding(2)));
  EXPECT_EQ(market.find("EMPTY"), nullptr);
  EXPECT_EQ(market.find("B"), nullptr);  // on disk, but not in the code index
  EXPECT_EQ(market.heldBytes(), 0u);
  EXPECT_EQ(market.loadReport().salesFilesRead, 2u);
  EXPECT_EQ(market.loadReport().tradesKept, static_cast<std::uint64_t>(kTradesPerStock));
}

// A listing or a check goes through every code: its progress counts them, one call a code (one
// without trades and one held already count too), and ends at all of them, where the program
// erases its progress line.
TEST_F(LazyMarketTest, ProgressCountsEveryCodeOfAWalkAndEndsAtAll) {
  folder.put("code_index.txt", "A\nEMPTY\nB\n");
  folder.putStock("EMPTY", {});
  std::vector<std::pair<std::size_t, std::size_t>> calls;
  LazySettings lazy = settings(limitHolding(3));
  lazy.onProgress = [&calls](std::size_t done, std::size_t all) { calls.emplace_back(done, all); };
  const LazyMarket market(std::move(lazy));
  ASSERT_NE(market.find("B"), nullptr);
  EXPECT_TRUE(calls.empty()) << "a question about one stock is no walk";
  const std::vector<std::pair<std::size_t, std::size_t>> walk = {{1, 3}, {2, 3}, {3, 3}};
  market.forEachStock([](const std::string&, const Stock&) {});
  EXPECT_EQ(calls, walk) << "forEachStock";
  calls.clear();
  market.loadReport();
  EXPECT_EQ(calls, walk) << "the first loadReport";
  calls.clear();
  market.loadReport();
  EXPECT_TRUE(calls.empty()) << "a load report known already reads nothing";
}

// What TAB completes at the code prompt: the listed codes by prefix, read or not, but not those
// whose files turned out to hold no trade, and without reading a stock.
TEST_F(LazyMarketTest, CodesByPrefixAreTheListedOnesButThoseKnownToHoldNoTrade) {
  folder.put("code_index.txt", "AB\nA\nABC\nB\nAEMPTY\n");
  folder.putStock("AB", tradesAt(1));
  folder.putStock("ABC", tradesAt(1));
  folder.putStock("AEMPTY", {});
  const LazyMarket market(settings(limitHolding(3)));
  using Codes = std::vector<std::string>;
  EXPECT_EQ(market.codesStartingWith("A"), (Codes{"A", "AB", "ABC", "AEMPTY"}));
  EXPECT_EQ(market.heldBytes(), 0u);
  EXPECT_EQ(market.find("AEMPTY"), nullptr);
  EXPECT_EQ(market.codesStartingWith("A"), (Codes{"A", "AB", "ABC"}));
  EXPECT_EQ(market.codesStartingWith("AB"), (Codes{"AB", "ABC"}));
  EXPECT_EQ(market.codesStartingWith(""), (Codes{"A", "AB", "ABC", "B"}));
  EXPECT_EQ(market.codesStartingWith("C"), Codes{});
}

}  // namespace
