// --list and --check: what the market holds and what loading made of the files, as plain text in
// aligned columns that a person can read and awk can split.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/stock_market.h"

namespace {

// Writes rows of cells in columns two blanks apart, each as wide as its widest cell; columns
// flagged in `rightAligned` are padded on the left (numbers), the others on the right.
void writeColumns(Console& console, const std::vector<std::vector<std::string>>& rows,
                  const std::vector<bool>& rightAligned) {
  // One width for each flag, so no row may hold more cells than `rightAligned` has flags; a
  // shorter row is fine. Without rows nothing is written.
  std::vector<std::size_t> widths(rightAligned.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Cannot wrap below zero, as the first pass made the width at least this cell's size. In a
      // right-aligned column holding "7" and "120", the "7" gets two blanks before it.
      const std::string padding(widths[c] - row[c].size(), ' ');
      if (c > 0) line += "  ";
      // A left-aligned last cell gets no padding, so it adds no blanks at the end of the line.
      const bool last = c + 1 == row.size();
      line += rightAligned[c] ? padding + row[c] : row[c] + (last ? "" : padding);
    }
    console.writeLine(line);
  }
}

}  // namespace

// Builds one row per stock by walking its days once. An empty market writes nothing and still
// counts as success.
bool StockMarket::listStocks() {
  std::vector<std::vector<std::string>> rows;
  for (const auto& [code, stock] : stocks) {
    std::int64_t days = 0;
    std::int64_t trades = 0;
    std::string first;
    std::string last;
    stock.forEachTradingDay([&](const Date& date, const BinarySearchTree<Transaction>& day) {
      // The old value of `days` is 0 only on the first visit. The two dates are the earliest and
      // the latest only as long as the days are visited in date order.
      if (days++ == 0) first = date.toString();
      last = date.toString();
      trades += day.size();
    });
    rows.push_back({code, std::to_string(days), first, last, std::to_string(trades)});
  }
  writeColumns(console, rows, {false, true, false, false, true});
  return true;
}

// False only when the code finds no stock, and then no row is written.
bool StockMarket::listTradingDays(const std::string& code) {
  const Stock* stock = findStockOrSay(code);
  if (stock == nullptr) return false;
  std::vector<std::vector<std::string>> rows;
  stock->forEachTradingDay([&rows](const Date& date, const BinarySearchTree<Transaction>& day) {
    rows.push_back({date.toString(), std::to_string(day.size())});
  });
  writeColumns(console, rows, {false, true});
  return true;
}

bool StockMarket::checkLoad() {
  // Shared by the three lists of files; an empty list adds nothing below its count.
  const auto writeSkipped = [this](const std::vector<LoadReport::Skipped>& files) {
    for (const LoadReport::Skipped& file : files) {
      console.writeLine("  " + file.path + ": " + describeSkip(file));
    }
  };
  const LoadReport& r = report;
  console.writeLine(std::string("Code index: ") + (r.codeIndexRead ? "read" : "not read"));
  console.writeLine("Sales indexes read: " + std::to_string(r.salesIndexesRead));
  const std::size_t skippedIndexes = r.skippedIndexes.size();
  console.writeLine("Index files skipped: " + std::to_string(skippedIndexes));
  writeSkipped(r.skippedIndexes);
  console.writeLine("Sales files read: " + std::to_string(r.salesFilesRead));
  console.writeLine("Sales files skipped: " + std::to_string(r.skippedSalesFiles.size()));
  writeSkipped(r.skippedSalesFiles);
  console.writeLine("Files cut short by a read error: " + std::to_string(r.readErrors.size()));
  writeSkipped(r.readErrors);
  // Each non-empty data line counts as one trade: 10 lines with 1 empty give 9, and 7 kept then
  // means 2 repeats dropped. These are unsigned, so neither subtraction may go below zero.
  const std::uint64_t trades = r.dataLines - r.emptyLines;
  console.writeLine("Data lines read: " + std::to_string(r.dataLines) + " (" +
                    std::to_string(r.emptyLines) + " empty)");
  console.writeLine("Trades kept: " + std::to_string(r.tradesKept));
  console.writeLine("Repeats dropped: " + std::to_string(trades - r.tradesKept));
  console.writeLine("Lines that did not read cleanly: " + std::to_string(r.uncleanLines));
  for (const LoadReport::Place& place : r.firstUncleanLines) {
    console.writeLine("  " + place.path + ":" + std::to_string(place.line));
  }
  // The list may hold fewer places than were counted: 12 unclean lines with 10 listed give "and 2
  // more".
  if (r.uncleanLines > r.firstUncleanLines.size()) {
    console.writeLine("  and " + std::to_string(r.uncleanLines - r.firstUncleanLines.size()) +
                      " more");
  }
  // Empty lines and dropped repeats are reported above but do not fail the check.
  return skippedIndexes == 0 && r.skippedSalesFiles.empty() && r.readErrors.empty() &&
         r.uncleanLines == 0;
}
