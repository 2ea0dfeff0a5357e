#include "app/stock_market.h"

#include <utility>

#include "answer/price_change_report.h"
#include "app/answer_file.h"
#include "format/answer_file_names.h"
#include "format/extreme_price_writer.h"
#include "format/report_writer.h"

namespace {

// The menu both prints and dispatches from this table; an entry without an action ends the menu.
struct MenuEntry {
  std::int32_t number;
  const char* line;
  void (StockMarket::*action)();
};

// Rows are printed in this order but chosen by number, not by position, so the gap at 4 needs no
// filler row: typing 4 matches nothing and gets the invalid option message.
const MenuEntry kMenu[] = {
    {1, "1 - Highest share price and start time(s) of a stock in a date.",
     &StockMarket::showHighestPrice},
    {2, "2 - Lowest share price and start time(s) of a stock in a date.",
     &StockMarket::showLowestPrice},
    {3, "3 - Print price change for a stock code in a date.", &StockMarket::writePriceChangeReport},
    {5, "5 - Exit.", nullptr},
};

}  // namespace

StockMarket::StockMarket(const Market& market, Console& console, std::string outputFolder)
    : market(market), console(console), outputFolder(std::move(outputFolder)) {
  // The lambda refers to the caller's market, not to this object's member, so it stays valid for
  // as long as that market lives.
  this->console.completeCodesWith(
      [&market](const std::string& typed) { return market.codesStartingWith(typed); });
}

std::optional<std::int32_t> StockMarket::readInteger(std::string prompt) {
  return console.askInteger(prompt);
}

void StockMarket::runMenu() {
  for (;;) {
    if (console.outputFailed()) return;  // nobody can read the answers any more
    console.writeLine("");
    console.writeLine("MENU OPTIONS:");
    for (const MenuEntry& entry : kMenu) console.writeLine(entry.line);

    const std::optional<std::int32_t> option = readInteger("Option: ");
    if (!option) return;
    const MenuEntry* chosen = nullptr;
    for (const MenuEntry& entry : kMenu) {
      if (entry.number == *option) chosen = &entry;
    }
    if (chosen == nullptr) {
      console.writeLine("Error: Invalid option.");
      continue;
    }
    if (chosen->action == nullptr) return;
    (this->*chosen->action)();
    // Input may end inside an option's own questions; without this test the menu would be printed
    // once more before the next read noticed.
    if (console.inputEnded() || console.outputFailed()) return;
  }
}

std::optional<StockMarket::CodeAndDate> StockMarket::askCodeAndDate() {
  std::optional<std::string> code = console.ask("Enter stock code: ", Prompt::code);
  if (!code) return std::nullopt;
  if (market.find(*code) == nullptr) {
    console.writeLine("Stock does not exist.");
    return std::nullopt;
  }
  const std::optional<std::string> dateText =
      console.ask("Enter date (dd/mm/yyyy): ", Prompt::date);
  if (!dateText) return std::nullopt;
  // The menu takes any date text as it always has: what cannot be read is 0.
  return CodeAndDate{std::move(*code), Date(*dateText)};
}

void StockMarket::showHighestPrice() { showExtremePrice(Extreme::highest); }

void StockMarket::showLowestPrice() { showExtremePrice(Extreme::lowest); }

void StockMarket::showExtremePrice(Extreme extreme) {
  const std::optional<CodeAndDate> question = askCodeAndDate();
  if (!question) return;
  const std::optional<ExtremePrice> answer =
      findExtremePrice(market, question->code, DateSpan::ofDay(question->date), extreme);
  Output out = consoleOutput(console);
  writeAnswer(kExtremePriceWriters, *answer, Format::text, out);
  out.finish();
}

void StockMarket::writePriceChangeReport() {
  const std::optional<CodeAndDate> question = askCodeAndDate();
  if (!question) return;
  const std::optional<PriceChangeReport> report =
      findPriceChangeReport(market, question->code, DateSpan::ofDay(question->date));
  writeAnswerFile(console, outputFolder, reportFileName(question->date, Format::text),
                  FileNotice::onConsole, [&report](Output& out) {
                    writeAnswer(kPriceChangeReportWriters, *report, Format::text, out);
                  });
}
