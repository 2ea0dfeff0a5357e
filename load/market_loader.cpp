#include "load/market_loader.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "load/data_file.h"
#include "load/ordered_parallel.h"
#include "model/transaction.h"
#include "store/sorted_run.h"

namespace {

struct SalesFile {
  std::string code;
  std::string path;
};

// The trades of one date from one sales file, as a sorted run.
struct DayRun {
  Date date;
  std::vector<Transaction> trades;
};

// What one sales file gave.
struct ParsedFile {
  DataFile::Status status = DataFile::Status::read;
  int error = 0;
  std::vector<DayRun> days;
  std::uint64_t dataLines = 0;
  std::uint64_t emptyLines = 0;
  std::uint64_t uncleanLines = 0;
  std::vector<std::uint64_t> firstUncleanLines;  // line numbers, at most kPlacesKept
};

std::string pathIn(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + "/" + name;
}

// Only the lines that were read whole count when reading failed part way.
std::string_view completeLines(const DataFile& file) {
  std::string_view text = file.text();
  if (file.status == DataFile::Status::readFailed) text = text.substr(0, text.rfind('\n') + 1);
  return text;
}

// The names an index file lists, and how reading it went.
struct IndexFile {
  std::string path;
  DataFile::Status status;
  int error;
  std::vector<std::string> names;
};

IndexFile readIndex(std::string path) {
  const DataFile file = readDataFile(path);
  IndexFile index{std::move(path), file.status, file.error, {}};
  forEachLine(completeLines(file), [&index](std::string_view line) {
    if (!line.empty()) index.names.emplace_back(line);  // an empty name names no file
  });
  return index;
}

// Adds how reading an index went to the report; true iff it was read, wholly or in part.
bool noteIndex(LoadReport& report, const IndexFile& index) {
  const LoadReport::Skipped problem{index.path, index.status, index.error};
  switch (index.status) {
    case DataFile::Status::read:
      return true;
    case DataFile::Status::readFailed:
      report.readErrors.push_back(problem);
      return true;
    default:
      report.skippedIndexes.push_back(problem);
      return false;
  }
}

// Cuts trades grouped by date into one vector per date; a file of one date is handed on without a
// copy.
std::vector<DayRun> splitByDate(std::vector<Transaction> trades) {
  std::vector<DayRun> days;
  if (trades.empty()) return days;
  if (trades.front().getDate() == trades.back().getDate()) {
    if (trades.capacity() > trades.size() + trades.size() / 8) trades.shrink_to_fit();
    days.push_back({trades.front().getDate(), std::move(trades)});
    return days;
  }
  for (auto first = trades.begin(); first != trades.end();) {
    const Date date = first->getDate();
    const auto last = std::find_if(
        first, trades.end(), [&date](const Transaction& t) { return !(t.getDate() == date); });
    days.push_back({date, std::vector<Transaction>(first, last)});
    first = last;
  }
  return days;
}

// Room for the trades of `text`, reserved up front: real trade lines are some 30 bytes or more,
// so this is seldom too little, and counting the lines first would be a second pass over the
// file. What is left over goes when the day is cut out or shrunk.
std::size_t expectedTrades(std::string_view text) { return text.size() / 30 + 16; }

// True iff no trade has an earlier date than the one before it.
bool datesAscend(const std::vector<Transaction>& trades) {
  for (std::size_t i = 1; i < trades.size(); ++i) {
    if (trades[i].getDate() < trades[i - 1].getDate()) return false;
  }
  return true;
}

// The trades of a file as sorted runs, one per date. A file usually lists its days in order;
// then each day is cut out first and sorted alone, which merges fewer and shorter stretches.
std::vector<DayRun> sortedDays(std::vector<Transaction> trades) {
  if (!datesAscend(trades)) {
    sortKeepingFirst(trades);
    return splitByDate(std::move(trades));
  }
  std::vector<DayRun> days = splitByDate(std::move(trades));
  for (DayRun& day : days) sortKeepingFirst(day.trades);
  return days;
}

// Reads and parses one sales file into sorted runs, one per date.
ParsedFile parseSalesFile(const std::string& path, bool inspectLines) {
  DataFile file = readDataFile(path);
  ParsedFile parsed;
  parsed.status = file.status;
  parsed.error = file.error;
  const std::string_view text = completeLines(file);
  std::vector<Transaction> trades;
  trades.reserve(expectedTrades(text));
  std::uint64_t lineNumber = 0;
  forEachLine(text, [&](std::string_view line) {
    if (++lineNumber <= 2) return;  // two header lines, whatever they hold
    ++parsed.dataLines;
    if (line.empty()) {
      ++parsed.emptyLines;
      return;
    }
    trades.emplace_back(line);
    if (inspectLines && !Transaction::readsCleanly(line)) {
      if (parsed.firstUncleanLines.size() < LoadReport::kPlacesKept) {
        parsed.firstUncleanLines.push_back(lineNumber);
      }
      ++parsed.uncleanLines;
    }
  });
  file = DataFile();  // the text is done with; free it before sorting
  parsed.days = sortedDays(std::move(trades));
  return parsed;
}

// Adds what one sales file gave to the report.
void noteSalesFile(LoadReport& report, const std::string& path, const ParsedFile& parsed) {
  if (parsed.status != DataFile::Status::read && parsed.status != DataFile::Status::readFailed) {
    report.skippedSalesFiles.push_back({path, parsed.status, parsed.error});
    return;
  }
  ++report.salesFilesRead;
  if (parsed.status == DataFile::Status::readFailed) {
    report.readErrors.push_back({path, parsed.status, parsed.error});
  }
  report.dataLines += parsed.dataLines;
  report.emptyLines += parsed.emptyLines;
  report.uncleanLines += parsed.uncleanLines;
  for (const std::uint64_t line : parsed.firstUncleanLines) {
    if (report.firstUncleanLines.size() < LoadReport::kPlacesKept) {
      report.firstUncleanLines.push_back({path, line});
    }
  }
}

// A stock's days, each as the runs of the files that hold it, in load order.
using RunsByDate = std::map<Date, std::vector<std::vector<Transaction>>>;

struct BuiltStock {
  Stock stock;
  std::uint64_t trades = 0;
};

// The stock of `code` with each day's runs merged into one tree, repeats dropped.
BuiltStock buildStock(const std::string& code, RunsByDate runsByDate, std::size_t maxTradesPerDay) {
  BuiltStock built{Stock(), 0};
  for (auto& [date, runs] : runsByDate) {
    std::vector<Transaction> day = mergeKeepingFirst(std::move(runs));
    if (day.size() > maxTradesPerDay) {
      throw DayTooLarge("stock " + code + " has more than " + std::to_string(maxTradesPerDay) +
                        " trades on " + date.toString());
    }
    built.trades += day.size();
    built.stock.addTrades(date, BinarySearchTree<Transaction>(std::move(day)));
  }
  return built;
}

unsigned threadsFor(const LoadSettings& settings) {
  if (settings.threads != 0) return settings.threads;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace

std::string describeSkip(const LoadReport::Skipped& skipped) {
  switch (skipped.status) {
    case DataFile::Status::missing:
      return "missing";
    case DataFile::Status::folder:
      return "a folder";
    case DataFile::Status::notAFile:
      return "not a regular file";
    case DataFile::Status::unreadable:
      return std::string("unreadable (") + std::strerror(skipped.error) + ")";
    case DataFile::Status::readFailed:
      return std::string("read error (") + std::strerror(skipped.error) + ")";
    case DataFile::Status::read:
      break;
  }
  return "read";
}

LoadedMarket loadMarket(const LoadSettings& settings) {
  LoadedMarket market;
  LoadReport& report = market.report;
  std::vector<SalesFile> salesFiles;
  const IndexFile codeIndex = readIndex(pathIn(settings.folder, "code_index.txt"));
  report.codeIndexRead = noteIndex(report, codeIndex);
  for (const std::string& code : codeIndex.names) {
    const std::string codeFolder = pathIn(settings.folder, code);
    const IndexFile salesIndex = readIndex(codeFolder + "/sales_index.txt");
    if (noteIndex(report, salesIndex)) ++report.salesIndexesRead;
    for (const std::string& name : salesIndex.names) {
      salesFiles.push_back({code, codeFolder + "/" + name});
    }
  }

  // Each code's days, each as the runs of the files that hold it, in load order.
  std::map<std::string, RunsByDate> runsByCode;
  std::size_t fileNumber = 0;
  produceInParallelConsumeInOrder<ParsedFile>(
      salesFiles.size(), threadsFor(settings),
      [&](std::size_t i) { return parseSalesFile(salesFiles[i].path, settings.inspectLines); },
      [&](ParsedFile parsed) {
        const SalesFile& file = salesFiles[fileNumber++];
        noteSalesFile(report, file.path, parsed);
        if (!parsed.days.empty()) {
          auto& runsByDate = runsByCode[file.code];
          for (DayRun& day : parsed.days) runsByDate[day.date].push_back(std::move(day.trades));
        }
        if (settings.onProgress) settings.onProgress(fileNumber, salesFiles.size());
      });

  // Each stock is built from its runs on its own, so the stocks are built in parallel too; they
  // join the market in code order.
  std::vector<std::pair<const std::string*, RunsByDate*>> pending;
  for (auto& [code, runsByDate] : runsByCode) pending.emplace_back(&code, &runsByDate);
  produceInParallelConsumeInOrder<BuiltStock>(
      pending.size(), threadsFor(settings),
      [&](std::size_t i) {
        return buildStock(*pending[i].first, std::move(*pending[i].second),
                          settings.maxTradesPerDay);
      },
      [&](BuiltStock built) {
        report.tradesKept += built.trades;
        const std::string& code = *pending[market.stocks.size()].first;
        market.stocks.emplace_hint(market.stocks.end(), code, std::move(built.stock));
      });
  return market;
}
