// A market folder made of the fuzzer's bytes, loaded by the loader and by the program, and checked
// against a plain loader that reads every file line by line and files each trade one by one.
//
// The input is cut into sections at each 0x1E byte (the ASCII record separator). The first is
// code_index.txt. Then each code it lists that can name a folder, in order and once, takes the
// next section as its sales_index.txt, and each file name that index lists, in order and once,
// takes the next section as that sales file. Codes and names that cannot be made (empty, "." or
// "..", with "/" or NUL, or a name equal to sales_index.txt) are still listed, so the loader also
// meets names that are missing, folders and odd bytes. An input that holds ".." anywhere is passed
// over, so that no path can lead out of the scratch folder: a code with a NUL byte names the file
// its path is cut to, so any file may be read as an index. So is one that has the loader open
// more than kMostListings sales files (a name listed thousands of times, or a code cut short to
// the code index itself), which only repeats work. The thread count (1 or 2) and whether lines
// are inspected come from the input's length, and so does whether the lazy market, checked
// alike, may hold every stock or one at a time.
//
// Checked for every input: the loaded market holds exactly the trades of the plain loader, the
// load report counts what the plain loader read, and for every stock and every trading day the
// program's highest price, lowest price and price change report answers agree with that day's
// trades; a day without trades and an unknown code are asked too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "answer/extreme_price.h"
#include "answer/price_change_report.h"
#include "format/extreme_price_writer.h"
#include "format/report_writer.h"
#include "load/full_market.h"
#include "load/lazy_market.h"
#include "load/market_loader.h"
#include "store/stock.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/unit/plain_market.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSectionEnd = '\x1e';
constexpr std::size_t kMostCodes = 4;
constexpr std::size_t kMostFilesPerCode = 4;
constexpr std::size_t kMostListings = 128;

std::vector<std::string_view> sectionsOf(std::string_view input) {
  std::vector<std::string_view> sections;
  for (;;) {
    const std::size_t end = input.find(kSectionEnd);
    sections.push_back(input.substr(0, end));
    if (end == std::string_view::npos) return sections;
    input.remove_prefix(end + 1);
  }
}

// The names an index lists, as the file formats define its lines: LF ends a line, a CR before
// the LF is dropped, a last line without LF counts as it is, and empty lines name nothing.
std::vector<std::string> listedNames(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!line.empty()) names.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return names;
}

bool canNameAnEntry(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= 64 &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// A file that cannot be made is simply not there: the plain loader sees the same folder.
void writeFile(const fs::path& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Lays the sections out as a market in `folder`.
void layOutMarket(const fs::path& folder, const std::vector<std::string_view>& sections) {
  writeFile(folder / "code_index.txt", sections[0]);
  std::size_t next = 1;
  std::set<std::string> madeCodes;
  for (const std::string& code : listedNames(sections[0])) {
    if (next == sections.size() || madeCodes.size() == kMostCodes) break;
    if (!canNameAnEntry(code) || code == "code_index.txt" || !madeCodes.insert(code).second) {
      continue;
    }
    const std::string_view salesIndex = sections[next++];
    std::error_code error;
    fs::create_directory(folder / code, error);
    if (error) continue;
    writeFile(folder / code / "sales_index.txt", salesIndex);
    std::set<std::string> madeNames;
    for (const std::string& name : listedNames(salesIndex)) {
      if (next == sections.size() || madeNames.size() == kMostFilesPerCode) break;
      if (!canNameAnEntry(name) || name == "sales_index.txt" || !madeNames.insert(name).second) {
        continue;
      }
      writeFile(folder / code / name, sections[next++]);
    }
  }
}

// How many sales files loading `folder` opens: every listing of a code reads its sales index,
// and every name listed there one file.
std::size_t salesFileListings(const std::string& folder) {
  std::size_t listings = 0;
  for (const std::string& code :
       plainLines(folder + "/code_index.txt").value_or(std::vector<std::string>())) {
    if (code.empty()) continue;
    for (const std::string& name : plainLines(folder + "/" + code + "/sales_index.txt")
                                       .value_or(std::vector<std::string>())) {
      listings += name.empty() ? 0 : 1;
    }
  }
  return listings;
}

// ---- Checks ----------------------------------------------------------------------------------

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class Checker {
 public:
  explicit Checker(std::string_view input) : input(input) {}

  template <typename Value>
  void same(const std::string& what, const Value& got, const Value& expected) const {
    if (!(got == expected)) {
      std::ostringstream message;
      message << what << ": got " << got << ", expected " << expected;
      failWith("fuzz_market_folder", message.str(), input);
    }
  }
  void sameText(const std::string& what, const std::string& got,
                const std::string& expected) const {
    if (got != expected) {
      failWith("fuzz_market_folder",
               what + ":\n--- got\n" + got + "--- expected\n" + expected + "---", input);
    }
  }

 private:
  std::string_view input;
};

void checkLoadReport(const Checker& check, const LoadReport& report, const PlainLoad& plain,
                     bool inspected) {
  check.same("code index read", report.codeIndexRead, plain.codeIndexRead);
  check.same("sales indexes read", report.salesIndexesRead, plain.salesIndexesRead);
  check.same("sales files read", report.salesFilesRead, plain.salesFilesRead);
  check.same("indexes skipped", report.skippedIndexes.size(), plain.skippedIndexes);
  check.same("sales files skipped", report.skippedSalesFiles.size(), plain.skippedSalesFiles);
  check.same("read errors", report.readErrors.size(), std::size_t{0});
  check.same("data lines", report.dataLines, plain.dataLines);
  check.same("empty lines", report.emptyLines, plain.emptyLines);
  check.same("unclean lines", report.uncleanLines, inspected ? plain.uncleanLines : 0);
  std::uint64_t trades = 0, offTheCalendar = 0;
  for (const auto& [code, stock] : plain.stocks) {
    stock.forEachTradingDay([&](const Date& date, const StoredDay& day) {
      trades += static_cast<std::uint64_t>(day.size());
      if (!date.isCalendarDate()) offTheCalendar += static_cast<std::uint64_t>(day.size());
    });
  }
  check.same("trades kept", report.tradesKept, trades);
  check.same("trades on no calendar day", report.tradesOnNoCalendarDay, offTheCalendar);
}

// A date on which `stock` has no trades.
Date dayWithoutTrades(const Stock& stock) {
  const Date candidates[] = {Date(1, 1, 1), Date(0, 0, std::numeric_limits<std::int32_t>::min()),
                             Date(31, 12, std::numeric_limits<std::int32_t>::max())};
  for (const Date& candidate : candidates) {
    if (stock.tradesOn(candidate).size() == 0) return candidate;
  }
  return Date(2, 2, 2);  // three trading days among the candidates: this one is asked anyway
}

// The text an answer's writer gives.
template <typename Value>
std::string textOf(const Value& value, const AnswerWriters<Value>& writers) {
  std::string text;
  Output out([&text](std::string_view piece) {
    text += piece;
    return true;
  });
  writeAnswer(writers, value, Format::text, out);
  out.finish();
  return text;
}

void checkAnswers(const Checker& check, const Market& market,
                  const std::map<std::string, Stock>& stocks) {
  const auto ask = [&](const std::string& code, const Date& date, const StoredDay& trades) {
    const std::string asked = escaped(code) + " on " + dateText(date);
    for (const bool highest : {true, false}) {
      const std::optional<ExtremePrice> answer =
          findExtremePrice(market, code, DateSpan::ofDay(Date(dateText(date))),
                           highest ? Extreme::highest : Extreme::lowest);
      check.same((highest ? "highest price of " : "lowest price of ") + asked + " found the code",
                 answer.has_value(), true);
      if (!answer) continue;
      check.sameText((highest ? "highest price of " : "lowest price of ") + asked,
                     textOf(*answer, kExtremePriceWriters),
                     expectedExtreme(highest, code, date, trades));
    }
    const std::optional<PriceChangeReport> report =
        findPriceChangeReport(market, code, DateSpan::ofDay(Date(dateText(date))));
    check.same("report of " + asked + " found the code", report.has_value(), true);
    if (!report) return;
    check.sameText("report of " + asked, textOf(*report, kPriceChangeReportWriters),
                   expectedReport(code, date, trades));
  };
  std::string unknownCode = "?";
  for (const auto& [code, stock] : stocks) {
    stock.forEachTradingDay(
        [&, code = code](const Date& date, const StoredDay& trades) { ask(code, date, trades); });
    const Date quiet = dayWithoutTrades(stock);
    ask(code, quiet, stock.tradesOn(quiet));
    if (code == unknownCode) unknownCode += "?";
  }
  if (stocks.count(unknownCode) == 0) {
    check.same(
        "unknown code found",
        findExtremePrice(market, unknownCode, DateSpan::ofDay(Date(1, 1, 2017)), Extreme::highest)
            .has_value(),
        false);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.find("..") != std::string_view::npos) return 0;
  const fs::path folder = scratchFolder() / "market";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directory(folder);
  layOutMarket(folder, sectionsOf(input));
  if (salesFileListings(folder.string()) <= kMostListings) {
    const Checker check(input);
    LoadSettings settings;
    settings.folder = folder.string();
    settings.threads = 1 + static_cast<unsigned>(size & 1);
    settings.inspectLines = (size & 2) != 0;

    const PlainLoad plain = loadOneByOne(settings.folder);
    LoadedMarket loaded = loadMarket(settings);
    check.sameText("loaded trades", joined(describeTrades(loaded.stocks)),
                   joined(describeTrades(plain.stocks)));
    checkLoadReport(check, loaded.report, plain, settings.inspectLines);
    checkAnswers(check, FullMarket(std::move(loaded)), plain.stocks);
    // The market read a stock at a time must answer alike, holding everything or one stock.
    const LazyMarket lazy(LazySettings{settings, (size & 4) != 0 ? 1 : std::uint64_t{1} << 30,
                                       nullptr, nullptr, nullptr, nullptr});
    checkAnswers(check, lazy, plain.stocks);
    checkLoadReport(check, lazy.loadReport(), plain, settings.inspectLines);
  }
  fs::remove_all(folder, ignored);
  return 0;
}
