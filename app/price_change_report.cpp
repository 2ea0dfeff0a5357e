#include <new>
#include <string>

#include "app/number_format.h"
#include "app/replacing_file.h"
#include "app/stock_market.h"

namespace {

// Day first: "price-change-5-3-2017.csv". Built from integers only, so it never names a folder.
std::string reportFileName(const Date& date) {
  return "price-change-" + std::to_string(date.getDay()) + "-" + std::to_string(date.getMonth()) +
         "-" + std::to_string(date.getYear()) + ".csv";
}

const char kReportHeader[] =
    "Stock code, Date, Start time, Price of share, Volume of shares traded, Total value of shares "
    "traded\n";

// Lines are gathered into pieces of about this size before they are written, so a report costs
// one system call per piece rather than per line.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

void appendNumber(std::string& text, double value) {
  char digits[kMaxNumberLength];
  text.append(digits, writeNumber(digits, value));
}

// Builds the report of a day piece by piece and hands each piece to `write`, which returns
// false to stop early.
template <typename Write>
void buildReport(const std::string& code, const Date& date,
                 const BinarySearchTree<Transaction>& trades, Write write) {
  const std::string datePrefix = code + ", " + date.toString() + ", ";
  std::string piece(kReportHeader);
  piece.reserve(kPieceSize + datePrefix.size() + 128);
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const Transaction& trade = trades.getAt(i);
    piece += datePrefix;
    trade.getTime().appendTo(piece);
    piece += ", ";
    appendNumber(piece, trade.getPrice());
    piece += ", ";
    appendNumber(piece, trade.getVolume());
    piece += ", ";
    appendNumber(piece, trade.getTotalValue());
    piece += '\n';
    if (piece.size() >= kPieceSize) {
      if (!write(piece)) return;
      piece.clear();
    }
  }
  write(piece);
}

}  // namespace

void StockMarket::writePriceChangeReport() {
  const std::optional<Question> question = askCodeAndDate();
  if (!question) return;
  writeReport(question->code, question->date, question->stock->tradesOn(question->date));
}

bool StockMarket::answerPriceChangeReport(const std::string& code, const std::string& dateText) {
  const Stock* stock = findStockOrSay(code);
  if (stock == nullptr) return false;
  const Date date(dateText);
  return writeReport(code, date, stock->tradesOn(date));
}

bool StockMarket::writeReport(const std::string& code, const Date& date,
                              const BinarySearchTree<Transaction>& trades) {
  if (outputFolder == "-") {
    buildReport(code, date, trades, [this](const std::string& piece) {
      console.writeText(piece);
      return !console.outputFailed();
    });
    return !console.outputFailed();
  }
  const std::string name = reportFileName(date);
  bool written = false;
  try {
    ReplacingFile report(outputFolder == "." ? name : outputFolder + "/" + name);
    buildReport(code, date, trades, [&report](const std::string& piece) {
      report.write(piece);
      return report.good();
    });
    written = report.commit();
  } catch (const std::bad_alloc&) {
    // A report that cannot be built is one that could not be written; the temporary file went
    // with the ReplacingFile, and an earlier report is as it was.
  }
  console.writeLine(written ? "Output written to " + name : "Error: Could not write " + name + ".");
  return written;
}
