#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "model/number_format.h"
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

// Builds the report of a day piece by piece and hands each piece to `write`, which returns
// false to stop early. The lines are written straight into one buffer, with room for the
// longest possible line checked once per line, rather than appended to a string piece by piece:
// a report of a million lines is mostly this loop.
template <typename Write>
void buildReport(const std::string& code, const Date& date,
                 const BinarySearchTree<Transaction>& trades, Write write) {
  const std::string datePrefix = code + ", " + date.toString() + ", ";
  const std::size_t longestLine =
      datePrefix.size() + Time::kMaxTextLength + 3 * (2 + kMaxNumberLength) + 1;
  const std::size_t capacity = std::max(kPieceSize, sizeof kReportHeader) + longestLine;
  const std::unique_ptr<char[]> piece(new char[capacity]);
  char* const start = piece.get();
  char* out = std::copy(kReportHeader, kReportHeader + sizeof kReportHeader - 1, start);
  const auto separate = [&out] {
    *out++ = ',';
    *out++ = ' ';
  };
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const Transaction& trade = trades.getAt(i);
    out = std::copy(datePrefix.begin(), datePrefix.end(), out);
    out = trade.getTime().writeTo(out);
    separate();
    out = writeNumber(out, trade.getPrice());
    separate();
    out = writeNumber(out, trade.getVolume());
    separate();
    out = writeNumber(out, trade.getTotalValue());
    *out++ = '\n';
    if (static_cast<std::size_t>(out - start) + longestLine > capacity) {
      if (!write(std::string_view(start, static_cast<std::size_t>(out - start)))) return;
      out = start;
    }
  }
  write(std::string_view(start, static_cast<std::size_t>(out - start)));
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
    buildReport(code, date, trades, [this](std::string_view piece) {
      console.writeText(piece);
      return !console.outputFailed();
    });
    return !console.outputFailed();
  }
  const std::string name = reportFileName(date);
  bool written = false;
  try {
    ReplacingFile report(outputFolder == "." ? name : outputFolder + "/" + name);
    buildReport(code, date, trades, [&report](std::string_view piece) {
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
