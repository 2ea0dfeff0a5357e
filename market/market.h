#pragma once

// What the answers ask of a market: the stock of a code, every stock in code order, what reading
// its indexes gave and what loading it whole read and skipped. The answers never know how the
// market came to hold its stocks; they read each stock in place and keep no pointer past the
// question they answer. Costs are those of the market behind it; the market of a full load finds a
// code in O(log s) for s stocks.

#include <functional>
#include <string>
#include <vector>

#include "market/load_report.h"
#include "store/stock.h"

class Market {
 public:
  virtual ~Market() = default;

  // The stock of `code` (compared as plain bytes), or nullptr when the market has none. The
  // pointer stays valid until the market is next asked for a stock.
  virtual const Stock* find(const std::string& code) const = 0;

  // Calls visit(code, stock) for every stock, in code order (plain bytes). The stock handed to
  // `visit` is valid only during that call.
  virtual void forEachStock(
      const std::function<void(const std::string& code, const Stock& stock)>& visit) const = 0;

  // What reading the code index and the sales indexes gave: whether there is a code index at
  // all, and the index files skipped or cut short. O(1).
  virtual const LoadReport& indexReport() const = 0;

  // The codes that begin with `prefix`, in code order, for completing a code being typed; reads
  // no stock. O(log s + the codes returned).
  virtual std::vector<std::string> codesStartingWith(const std::string& prefix) const = 0;

  // What loading every stock read and skipped. A market that reads its stocks when asked reads
  // every stock not read yet, once.
  virtual const LoadReport& loadReport() const = 0;
};
