#pragma once

// The market as the file formats define it, read the plainest way, and the answers the program
// must give about it, written without the program's own writers: the references the market
// folder and dialogue targets compare the program with.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/date.h"
#include "model/time_of_day.h"
#include "store/stock.h"
#include "store/stored_day.h"

// What the plain loader read, in the terms of the load report.
struct PlainLoad {
  std::map<std::string, Stock> stocks;
  bool codeIndexRead = false;
  std::size_t salesIndexesRead = 0;
  std::size_t salesFilesRead = 0;
  std::size_t skippedIndexes = 0;
  std::size_t skippedSalesFiles = 0;
  std::uint64_t dataLines = 0;
  std::uint64_t emptyLines = 0;
  std::uint64_t uncleanLines = 0;  // lines too long among them
};

// The longest line of a sales file that is read; a longer one, a header among them, is unclean
// and neither a data line nor a trade.
constexpr std::size_t kLongestSalesLine = 4096;

// The lines of a regular file read through a stream, a CR before each LF dropped; nothing for
// any other kind of entry (missing, a folder, a FIFO).
std::optional<std::vector<std::string>> plainLines(const std::string& path);

// The loading rules at their plainest: every index and sales file read line by line through a
// stream, and every trade filed one by one in load order, so the store keeps the first of equal
// trades. Paths are joined as text, folder "/" code "/" name, as the loader joins them (a path's
// operator/ would start over at a name that begins with "/").
PlainLoad loadOneByOne(const std::string& folder);

// Every trade of every stock, one line each with the bits of price and volume, so -0 and 0
// differ, and a line of its own before any trade filed under a date that is not its own.
std::vector<std::string> describeTrades(const std::map<std::string, Stock>& stocks);

// day "/" month "/" year and hour ":" minute ":" second " AM" (or " PM"), through a stream.
std::string dateText(const Date& date);
std::string timeText(const Time& time);

// What a highest (or lowest) price query writes for the trades of one day.
std::string expectedExtreme(bool highest, const std::string& code, const Date& date,
                            const StoredDay& trades);

// The price change report of one day, header line included.
std::string expectedReport(const std::string& code, const Date& date, const StoredDay& trades);
