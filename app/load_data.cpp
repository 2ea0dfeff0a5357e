#include <fstream>

#include "app/stock_market.h"
#include "model/transaction.h"

namespace {

// Reads the next line of a data file: everything up to LF, with a CR just before that LF dropped.
// False at the end of the file and on any read error, so a file that could not be opened, or a
// folder opened in its place, simply ends its loop: loading always ends and reports nothing.
bool readDataLine(std::istream& file, std::string& line) {
  if (!std::getline(file, line)) return false;
  const bool endedByLineFeed = !file.eof();
  if (endedByLineFeed && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

void StockMarket::loadData() {
  std::ifstream codeIndex("code_index.txt");
  std::string code;
  while (readDataLine(codeIndex, code)) {
    if (code.empty()) continue;  // names no folder of the data set
    std::ifstream salesIndex(code + "/sales_index.txt");
    std::string salesFileName;
    while (readDataLine(salesIndex, salesFileName)) {
      if (salesFileName.empty()) continue;
      loadSalesFile(code, code + "/" + salesFileName);
    }
  }
}

void StockMarket::loadSalesFile(const std::string& code, const std::string& path) {
  std::ifstream sales(path);
  std::string line;
  readDataLine(sales, line);  // the two header lines, whatever they hold
  readDataLine(sales, line);
  Stock* stock = nullptr;  // looked up once per file, at its first trade
  while (readDataLine(sales, line)) {
    if (line.empty()) continue;
    if (stock == nullptr) stock = &stocks.try_emplace(code, code).first->second;
    stock->addTransaction(Transaction(line));
  }
}
