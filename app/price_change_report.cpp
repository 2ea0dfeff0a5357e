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

}  // namespace

void StockMarket::writePriceChangeReport() {
  const std::optional<DayOfTrades> day = askForDayOfTrades();
  if (!day) return;
  const std::string name = reportFileName(day->date);
  const std::string datePrefix = day->code + ", " + day->date.toString() + ", ";

  ReplacingFile report(name);
  report.write(kReportHeader);
  std::string line;  // reused, so a long report allocates once
  for (std::int32_t i = 0, n = day->trades.size(); i < n && report.good(); ++i) {
    const Transaction trade = day->trades.getAt(i);
    line.assign(datePrefix);
    line += trade.getTime().toString();
    line += ", ";
    line += formatNumber(trade.getPrice());
    line += ", ";
    line += formatNumber(trade.getVolume());
    line += ", ";
    line += formatNumber(trade.getTotalValue());
    line += '\n';
    report.write(line);
  }
  if (report.commit()) {
    console.writeLine("Output written to " + name);
  } else {
    console.writeLine("Error: Could not write " + name + ".");
  }
}
