#pragma once

// The application: it owns every stock of the market, loaded once from the data files of one
// folder, and runs the menu dialogue with the user on its console. After loading, the stocks are
// only read: the queries look at a stored day in place and never copy it. The dialogue runs on one
// thread (only the loader uses more). Not copyable.
// Costs: loading is linear in the data read (times log of a file's size); a query on a day of n
// trades costs O(n) and no memory beyond its answer; the report writes n lines.

#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "app/console.h"
#include "app/market_loader.h"
#include "model/date.h"
#include "store/binary_search_tree.h"
#include "store/stock.h"

class StockMarket {
 public:
  // Loads the data set that `settings` names (by default the current working directory, on every
  // core); writes nothing.
  explicit StockMarket(LoadSettings settings = {}, std::istream& in = std::cin,
                       std::ostream& out = std::cout);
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
  // What the three queries ask for: a known stock's code and its stored trades of the typed date.
  struct DayOfTrades {
    std::string code;
    Date date;
    const BinarySearchTree<Transaction>& trades;
  };
  enum class Extreme { highest, lowest };

  // Reads code_index.txt, every listed sales index and every listed sales file into `stocks`.
  void loadData(const LoadSettings& settings);

  // Asks for the code and the date; no result for an unknown code (after saying so) or at the end
  // of input.
  std::optional<DayOfTrades> askForDayOfTrades();
  void showExtremePrice(Extreme extreme);

  std::map<std::string, Stock> stocks;
  LoadReport report;  // what loading read and skipped
  Console console;
};
