#pragma once

// Opening the market a command line names: loaded whole, with a progress line at a terminal, or
// only its indexes, its stocks read when asked (the answers' way unless --full, the menu's with
// --lazy). What loading could not do and a user
// should hear of even in the dialogue is told on standard error as the market opens. The cost is
// the load's (load/market_loader.h, load/lazy_market.h).

#include <memory>
#include <string>

#include "app/command_line.h"
#include "market/market.h"

// How the market of a command line is opened: whole or a stock at a time, the loader's settings,
// with as many threads as the address space limit leaves room for, and what a lazy market holds
// its stocks within.
struct MarketPlan {
  bool lazy = false;       // a stock at a time (CommandLine::readsLazily)
  bool fullAsked = false;  // whole because --full said so, not because it is the menu
  bool menu = false;       // for the dialogue, whose questions come long after the opening
  LoadSettings load;
  ThreadPlan threads;
  std::uint64_t memoryLimit = 0;  // of a lazy market: --memory, or its default
};

// The plan for the market of `line`; tells on standard error when -j asks for more threads than
// the address space limit leaves room for.
MarketPlan planMarket(const CommandLine& line);

// The market opened as `plan` says. Throws what the loader throws (std::bad_alloc,
// DayTooLarge, OutOfDescriptors).
std::unique_ptr<Market> openMarket(const MarketPlan& plan);

// The out-of-memory line of a full load by `plan`, with the memory it would need and the ways
// out: --lazy (for answers, leaving --full out), and a smaller -j when it loaded with several
// threads.
std::string fullLoadTooLarge(const MarketPlan& plan);

// The out-of-memory line of the lazy market of `plan` while `doing`, with the --memory it held
// the stocks within and what would help of what was in use: a smaller --memory when it holds
// more than one stock, a smaller -j when it read with several threads; when neither would, the
// memory that reading its largest stock needs.
std::string lazyMarketTooLarge(const MarketPlan& plan, const std::string& doing);
