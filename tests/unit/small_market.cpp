#include "tests/unit/small_market.h"

#include <cstdint>
#include <utility>

#include "load/full_market.h"
#include "load/lazy_market.h"

void PrintTo(MarketKind kind, std::ostream* out) {
  switch (kind) {
    case MarketKind::full:
      *out << "full";
      return;
    case MarketKind::lazyHoldingAll:
      *out << "lazyHoldingAll";
      return;
    case MarketKind::lazyHoldingOne:
      *out << "lazyHoldingOne";
      return;
  }
}

std::string nameOfKind(const ::testing::TestParamInfo<MarketKind>& kind) {
  return ::testing::PrintToString(kind.param);
}

void SmallMarketTest::SetUp() {
  folder.put("code_index.txt", "ACME\n" + kHostileCode + "\n");
  folder.putStock("ACME", {"5/3/2017 10:15:00 AM,12.75,100", "5/3/2017 12:15:00 PM,12.75,200",
                           "5/3/2017 1:05:00 PM,-1,300", "6/3/2017 9:00:00 AM,13,1"});
  folder.put("ACME/sales_index.txt", "sales.csv\ngone.csv\n");
  // -0, the largest finite price and volume (their product is infinite), the smallest subnormal,
  // and a stored time that is no clock time.
  folder.putStock(kHostileCode, {"5/3/2017 12:30:00 AM,-0,1", "5/3/2017 12:15:00 PM,1e308,1e308",
                                 "5/3/2017 1:05:00 PM,4.9406564584124654e-324,3",
                                 "5/3/2017 13:00:00 PM,1234567.891,2"});
  market = openMarket(folder, GetParam(), {"ACME", kHostileCode});
}

std::unique_ptr<Market> openMarket(const MarketFolder& folder, MarketKind kind,
                                   const std::vector<std::string>& codes, bool inspectLines) {
  LoadSettings load;
  load.folder = folder.path().string();
  load.threads = 2;
  load.inspectLines = inspectLines;
  if (kind == MarketKind::full) return std::make_unique<FullMarket>(loadMarket(load));
  LazySettings lazy;
  lazy.load = std::move(load);
  // One byte leaves no room for any stock: each is dropped when the next is asked for.
  lazy.memoryLimit = kind == MarketKind::lazyHoldingAll ? std::uint64_t{1} << 30 : 1;
  std::unique_ptr<Market> market = std::make_unique<LazyMarket>(std::move(lazy));
  // Held from the start, so the answers take the held stocks' ways and not only the first reads.
  if (kind == MarketKind::lazyHoldingAll) {
    for (const std::string& code : codes) market->find(code);
  }
  return market;
}

std::string SmallMarketTest::pathOf(const std::string& name) const {
  return (folder.path() / name).string();
}
