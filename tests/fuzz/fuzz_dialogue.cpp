// The whole menu dialogue, with the fuzzer's bytes as everything the user types, on the small
// market in tests/fuzz/market (two stocks, a few days, a repeated trade, CR LF files). The end of
// the input must end the dialogue: runMenu has to return. What the dialogue writes is compared
// with a plain model of it: the menu, the answers read line by line as std::getline gives them,
// numbers read by stream extraction, and the answers computed from the market as a plain loader
// reads it. Reports go to a scratch folder, which after each run must hold exactly the reports
// the model wrote, each with the text of the last one of its name; it is then emptied.
//
// The market is loaded anew for every input, from the same files. A market that is kept would
// keep its console too, and the console remembers that an earlier input ended: the next dialogue
// would then stop after its first answer, and what an input does would depend on the inputs
// before it. Loading this market costs a handful of small reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/stock_market.h"
#include "load/full_market.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/unit/plain_market.h"
#include "tests/unit/stream_reference.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTarget = "fuzz_dialogue";
// Trades in tests/fuzz/market after the repeated one is dropped.
constexpr std::uint64_t kMarketTrades = 10;

const std::map<std::string, Stock>& plainMarket() {
  static const std::map<std::string, Stock> stocks = loadOneByOne(STOCKMARKET_FUZZ_MARKET).stocks;
  return stocks;
}

// The dialogue the program must hold for `input`, and the reports it must leave, by file name.
struct ModelDialogue {
  std::string output;
  std::map<std::string, std::string> reports;
};

ModelDialogue modelDialogue(std::string_view input) {
  std::istringstream typed{std::string(input)};
  ModelDialogue model;
  std::string& out = model.output;
  const auto ask = [&](const char* prompt) -> std::optional<std::string> {
    out += prompt;
    std::string line;
    if (!std::getline(typed, line)) {
      out += '\n';
      return std::nullopt;
    }
    return line;
  };
  for (;;) {
    out +=
        "\nMENU OPTIONS:\n"
        "1 - Highest share price and start time(s) of a stock in a date.\n"
        "2 - Lowest share price and start time(s) of a stock in a date.\n"
        "3 - Print price change for a stock code in a date.\n"
        "5 - Exit.\n";
    std::optional<std::int32_t> option;
    while (!option) {
      const std::optional<std::string> line = ask("Option: ");
      if (!line) return model;
      option = referenceLeadingIntInRange(*line);
      if (!option) out += "Error: Please enter a numeric value.\n";
    }
    if (*option == 5) return model;
    if (*option != 1 && *option != 2 && *option != 3) {
      out += "Error: Invalid option.\n";
      continue;
    }
    const std::optional<std::string> code = ask("Enter stock code: ");
    if (!code) return model;
    const auto stock = plainMarket().find(*code);
    if (stock == plainMarket().end()) {
      out += "Stock does not exist.\n";
      continue;
    }
    const std::optional<std::string> dateLine = ask("Enter date (dd/mm/yyyy): ");
    if (!dateLine) return model;
    const std::array<std::int32_t, 3> fields = referenceThreeInts(*dateLine, '/');
    const Date date(fields[0], fields[1], fields[2]);
    const StoredDay& trades = stock->second.tradesOn(date);
    if (*option == 3) {
      const std::string name = "price-change-" + std::to_string(date.getDay()) + "-" +
                               std::to_string(date.getMonth()) + "-" +
                               std::to_string(date.getYear()) + ".csv";
      model.reports[name] = expectedReport(*code, date, trades);
      out += "Output written to " + name + "\n";
    } else {
      out += expectedExtreme(*option == 1, *code, date, trades);
    }
  }
}

// The reports in `folder`, by name; anything else there fails the run.
std::map<std::string, std::string> reportsIn(const fs::path& folder, std::string_view input) {
  std::map<std::string, std::string> reports;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file()) {
      failWith(kTarget, "the report folder holds something else: " + escaped(name), input);
    }
    std::ifstream file(entry.path(), std::ios::binary);
    reports[name] = std::string(std::istreambuf_iterator<char>(file), {});
  }
  return reports;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const fs::path reports = [] {
    const fs::path folder = scratchFolder() / "reports";
    fs::create_directory(folder);
    return folder;
  }();

  LoadSettings settings;
  settings.folder = STOCKMARKET_FUZZ_MARKET;
  settings.threads = 1;
  const FullMarket loaded(loadMarket(settings));
  std::istringstream in{std::string(input)};
  std::ostringstream out;
  Console console(in, out);
  if (loaded.loadReport().tradesKept != kMarketTrades || plainMarket().size() != 2) {
    failWith(kTarget, "the market in " STOCKMARKET_FUZZ_MARKET " did not load as expected", input);
  }
  StockMarket(loaded, console, reports.string()).runMenu();  // must come back: the input ends

  const ModelDialogue model = modelDialogue(input);
  if (out.str() != model.output) {
    failWith(kTarget,
             "the dialogue differs from the model:\n--- program\n" + out.str() + "\n--- model\n" +
                 model.output + "\n---",
             input);
  }
  const std::map<std::string, std::string> written = reportsIn(reports, input);
  if (written != model.reports) {
    std::string message = "the reports written differ from the model's; written:";
    for (const auto& [name, text] : written) message += "\n== " + escaped(name) + "\n" + text;
    message += "\nthe model's:";
    for (const auto& [name, text] : model.reports) message += "\n== " + escaped(name) + "\n" + text;
    failWith(kTarget, message, input);
  }
  emptyFolder(reports);
  return 0;
}
