#include "tests/unit/plain_market.h"

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "model/transaction.h"
#include "tests/unit/failure_text.h"
#include "tests/unit/stream_reference.h"

namespace {

// A name with a NUL byte in it names no file at all (the system would stop reading it there).
bool isRegularFile(const std::string& path) {
  struct stat info {};
  // The NUL test must come before stat, which would see only the part of the name ahead of it.
  // stat follows symbolic links, so a link to a regular file counts as one.
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 &&
         S_ISREG(info.st_mode);
}

}  // namespace

std::optional<std::vector<std::string>> plainLines(const std::string& path) {
  // Checked before opening, because opening a FIFO for reading would block until something writes
  // to it.
  if (!isRegularFile(path)) return std::nullopt;
  std::vector<std::string> lines;
  std::ifstream file(path, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    // getline sets eof when the last line has no LF, and a CR there belongs to the text:
    // "a\r\nb\r" gives "a" and "b\r". A final LF adds no empty line.
    if (!file.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

PlainLoad loadOneByOne(const std::string& folder) {
  PlainLoad load;
  const std::optional<std::vector<std::string>> codes = plainLines(folder + "/code_index.txt");
  load.codeIndexRead = codes.has_value();
  if (!codes) return load;
  for (const std::string& code : *codes) {
    if (code.empty()) continue;
    const std::optional<std::vector<std::string>> names =
        plainLines(folder + "/" + code + "/sales_index.txt");
    if (!names) {
      ++load.skippedIndexes;
      continue;
    }
    ++load.salesIndexesRead;
    for (const std::string& name : *names) {
      if (name.empty()) continue;
      const std::optional<std::vector<std::string>> lines =
          plainLines(folder + "/" + code + "/" + name);
      if (!lines) {
        ++load.skippedSalesFiles;
        continue;
      }
      ++load.salesFilesRead;
      for (std::size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        if (line.size() > kLongestSalesLine) {
          ++load.uncleanLines;
          continue;
        }
        if (i < 2) continue;
        ++load.dataLines;
        if (line.empty()) {
          ++load.emptyLines;
          continue;
        }
        if (!Transaction::readsCleanly(line)) ++load.uncleanLines;
        load.stocks[code].addTransaction(Transaction(line));
      }
    }
  }
  return load;
}

std::string dateText(const Date& date) {
  std::ostringstream text;
  text << date.getDay() << '/' << date.getMonth() << '/' << date.getYear();
  return text.str();
}

// Numbers are not padded, so five past nine in the morning is "9:5:0 AM".
std::string timeText(const Time& time) {
  std::ostringstream text;
  text << time.getHour() << ':' << time.getMinute() << ':' << time.getSecond()
       << (time.getIsAM() ? " AM" : " PM");
  return text.str();
}

std::string expectedExtreme(bool highest, const std::string& code, const Date& date,
                            const StoredDay& trades) {
  std::vector<Transaction> day;
  for (std::int32_t i = 0; i < trades.size(); ++i) day.push_back(trades.getAt(i));
  std::string text = "Stock code: " + code + "\nDate: " + dateText(date) + "\n";
  if (day.empty()) {
    return text + (highest ? "Highest" : "Lowest") + " price: -1\nStart time(s): \n";
  }
  // Starting from a real trade rather than 0 or -1 keeps the result right for prices of any sign.
  double best = day.front().getPrice();
  for (const Transaction& trade : day) {
    if (highest ? trade.getPrice() > best : trade.getPrice() < best) best = trade.getPrice();
  }
  text += std::string(highest ? "Highest" : "Lowest") + " price: " + referenceFormat(best) +
          "\nStart time(s): \n";
  // A second pass, since the best price is known only after the first. Every trade at that price
  // is listed in stored order: prices 2, 5, 5 give two times for the highest.
  for (const Transaction& trade : day) {
    if (trade.getPrice() == best) text += timeText(trade.getTime()) + "\n";
  }
  return text;
}

std::string expectedReport(const std::string& code, const Date& date, const StoredDay& trades) {
  std::string text =
      "Stock code, Date, Start time, Price of share, Volume of shares traded, Total value of "
      "shares traded\n";
  for (std::int32_t i = 0; i < trades.size(); ++i) {
    const Transaction& trade = trades.getAt(i);
    text += code + ", " + dateText(date) + ", " + timeText(trade.getTime()) + ", " +
            referenceFormat(trade.getPrice()) + ", " + referenceFormat(trade.getVolume()) + ", " +
            referenceFormat(trade.getPrice() * trade.getVolume()) + "\n";
  }
  return text;
}

std::vector<std::string> describeTrades(const std::map<std::string, Stock>& stocks) {
  std::vector<std::string> lines;
  for (const auto& [code, stock] : stocks) {
    // Written even for a stock without trades, so that two markets differing only in such a stock
    // compare unequal.
    lines.push_back("stock " + escaped(code));
    // The copy is needed because a structured binding cannot be captured directly before C++20.
    stock.forEachTradingDay([&, code = code](const Date& date, const StoredDay& trades) {
      for (std::int32_t i = 0; i < trades.size(); ++i) {
        const Transaction& trade = trades.getAt(i);
        if (!(trade.getDate() == date)) lines.push_back("filed under another date:");
        lines.push_back(escaped(code) + " " + dateText(trade.getDate()) + " " +
                        timeText(trade.getTime()) + " " + std::to_string(bitsOf(trade.getPrice())) +
                        " " + std::to_string(bitsOf(trade.getVolume())));
      }
    });
  }
  return lines;
}
