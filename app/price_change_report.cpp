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

}  // namespace

void StockMarket::writePriceChangeReport() {
  const std::optional<DayOfTrades> day = askForDayOfTrades();
  if (!day) return;
  const std::string name = reportFileName(day->date);
  const std::string datePrefix = day->code + ", " + day->date.toString() + ", ";

  ReplacingFile report(name);
  std::string piece(kReportHeader);
  piece.reserve(kPieceSize + datePrefix.size() + 128);
  for (std::int32_t i = 0, n = day->trades.size(); i < n && report.good(); ++i) {
    const Transaction& trade = day->trades.getAt(i);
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
      report.write(piece);
      piece.clear();
    }
  }
  report.write(piece);
  if (report.commit()) {
    console.writeLine("Output written to " + name);
  } else {
    console.writeLine("Error: Could not write " + name + ".");
  }
}
