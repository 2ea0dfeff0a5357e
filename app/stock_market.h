#pragma once

// The application: it owns every stock of the market, loaded once from the data files of one
// folder, and answers questions about them: through the menu dialogue on its console, or one by
// one as the command line asks (the same blocks of output, without the prompts). After loading,
// the stocks are only read: the answers look at a stored day in place and never copy it. The
// dialogue runs on one thread (only the loader uses more). Not copyable.
// Costs: loading is linear in the data read (times log of a file's size); a price query on a day
// of n trades costs O(n) and memory for the positions at the extreme only; the report writes n
// lines through a buffer of a megabyte.

#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "app/console.h"
#include "load/market_loader.h"
#include "model/date.h"
#include "store/binary_search_tree.h"
#include "store/stock.h"

struct MarketSettings {
  LoadSettings load;
  std::string outputFolder = ".";  // where reports are written; "-": on the console instead
  bool lineEditing = false;        // edit answers at a terminal, when there is one
};

class StockMarket {
 public:
  enum class Extreme { highest, lowest };

  // Loads the data set that `settings` names (by default the current working directory, on every
  // core); writes nothing.
  explicit StockMarket(MarketSettings settings = {}, std::istream& in = std::cin,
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

  // The answers without prompts, for the command line: each writes what its menu option writes
  // after the prompts, and is true iff the code is known (and, for the report, it was written).
  bool answerExtremePrice(Extreme extreme, const std::string& code, const std::string& dateText);
  bool answerPriceChangeReport(const std::string& code, const std::string& dateText);

  // One line per stock: code, trading days, first and last date, trades. True.
  bool listStocks();
  // One line per trading day of the stock: date and trades. False for an unknown code.
  bool listTradingDays(const std::string& code);
  // What loading read and skipped; true iff nothing was skipped, failed or read unclearly.
  bool checkLoad();

  // What loading read and skipped.
  const LoadReport& loadReport() const { return report; }

  // True iff writing to the console's output has failed, and the errno of that failure.
  bool outputFailed() const { return console.outputFailed(); }
  int outputErrorNumber() const { return console.outputErrorNumber(); }

 private:
  // Reads code_index.txt, every listed sales index and every listed sales file into `stocks`.
  void loadData(const LoadSettings& settings);

  // The stock of `code`, or nothing after writing "Stock does not exist.".
  const Stock* findStockOrSay(const std::string& code);
  // Asks for the code and then, for a known one, the date; no result for an unknown code or at
  // the end of input.
  struct Question {
    const Stock* stock;
    std::string code;
    Date date;
  };
  std::optional<Question> askCodeAndDate();

  void showExtremePrice(Extreme extreme);
  void writeExtremePrice(Extreme extreme, const std::string& code, const Date& date,
                         const BinarySearchTree<Transaction>& trades);
  // Writes the report and the line that tells where it went; true iff it was written.
  bool writeReport(const std::string& code, const Date& date,
                   const BinarySearchTree<Transaction>& trades);

  std::map<std::string, Stock> stocks;
  LoadReport report;         // what loading read and skipped
  std::string outputFolder;  // where reports go, "-" for the console
  Console console;
};
