#pragma once

// The menu dialogue over a loaded market: the menu, its prompts and the three answers it offers,
// on a console. Each option asks for a stock code and a date, finds its answer in answer/ (a day is
// a span of one) and writes it with the text writer that the command line uses too, so the two
// faces cannot drift apart. The market and the console are borrowed and outlive the dialogue; the
// stocks are only read. One thread. Not copyable. Costs: a price query on a day of n trades is
// O(n), with memory for the times at the extreme only; the report writes n lines through a buffer
// of a megabyte.

#include <cstdint>
#include <optional>
#include <string>

#include "answer/extreme_price.h"
#include "app/console.h"
#include "market/market.h"
#include "model/date.h"

class StockMarket {
 public:
  // A dialogue over `market` on `console`; reports go into `outputFolder` ("-": the console).
  StockMarket(const Market& market, Console& console, std::string outputFolder = ".");
  StockMarket(const StockMarket&) = delete;
  StockMarket& operator=(const StockMarket&) = delete;

  // Shows the menu and runs the chosen options until option 5 or the end of input.
  void runMenu();

  // Asks with `prompt` until a line begins with a 32-bit number and returns it; no result iff
  // input ended.
  std::optional<std::int32_t> readInteger(std::string prompt);

  // Menu option 1: the highest price of a stock on a date and the start time of each trade at it.
  void showHighestPrice();
  // Menu option 2: the lowest price, likewise.
  void showLowestPrice();
  // Menu option 3: every trade of a stock on a date, written to a price change report file.
  void writePriceChangeReport();

 private:
  // A stock code the market knows and the date asked for it.
  struct CodeAndDate {
    std::string code;
    Date date;
  };
  // Asks for the code and then, for a known one, the date; says "Stock does not exist." for an
  // unknown code. No result for an unknown code or at the end of input.
  std::optional<CodeAndDate> askCodeAndDate();
  void showExtremePrice(Extreme extreme);

  const Market& market;
  Console& console;
  std::string outputFolder;
};
