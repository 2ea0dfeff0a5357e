#include <getopt.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/market_loader.h"
#include "app/stock_market.h"
#include "model/numeric_text.h"

namespace {

// Reads -j/--threads into `settings`. Arguments it does not know are ignored. False, after saying
// why on standard error, for a thread count that is not a whole number from 1 up.
bool readOptions(int argc, char** argv, LoadSettings& settings) {
  static const option kOptions[] = {
      {"threads", required_argument, nullptr, 'j'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // unknown options are ignored, so nothing is said about them
  for (;;) {
    const int choice = getopt_long(argc, argv, ":j:", kOptions, nullptr);
    if (choice == -1) return true;
    if (choice != 'j') continue;
    const std::optional<std::int32_t> threads = leadingIntInRange(optarg);
    const bool whole = threads && std::to_string(*threads) == optarg;
    if (!whole || *threads < 1) {
      std::fprintf(stderr, "stockmarket: invalid thread count '%s' for --threads\n", optarg);
      return false;
    }
    settings.threads = static_cast<unsigned>(*threads);
  }
}

}  // namespace

int main(int argc, char** argv) {
  LoadSettings settings;
  if (!readOptions(argc, argv, settings)) return 2;
  StockMarket market(settings);
  market.runMenu();
  return 0;
}
