#pragma once

// Opening the market a command line names: loaded whole, with a progress line at a terminal, or
// with --lazy only its indexes, its stocks read when asked. What loading could not do and a user
// should hear of even in the dialogue is told on standard error as the market opens. The cost is
// the load's (load/market_loader.h, load/lazy_market.h).

#include <memory>
#include <string>

#include "app/command_line.h"
#include "market/market.h"

// The market of `line`, opened as it asks. Throws what the loader throws (std::bad_alloc,
// DayTooLarge, OutOfDescriptors).
std::unique_ptr<Market> openMarket(const CommandLine& line);

// The out-of-memory line of a full load of `line`'s market, with the memory it would need and
// the way out.
std::string fullLoadTooLarge(const CommandLine& line);

// The out-of-memory line of `line`'s lazy market while `doing`, with the --memory it held the
// stocks within and the way out.
std::string lazyMarketTooLarge(const CommandLine& line, const std::string& doing);
