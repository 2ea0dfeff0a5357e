#include "app/stock_market.h"

#include <utility>

namespace {

// The menu both prints and dispatches from this table; an entry without an action ends the menu.
struct MenuEntry {
  std::int32_t number;
  const char* line;
  void (StockMarket::*action)();
};

const MenuEntry kMenu[] = {
    {1, "1 - Highest share price and start time(s) of a stock in a date.",
     &StockMarket::showHighestPrice},
    {2, "2 - Lowest share price and start time(s) of a stock in a date.",
     &StockMarket::showLowestPrice},
    {3, "3 - Print price change for a stock code in a date.", &StockMarket::writePriceChangeReport},
    {5, "5 - Exit.", nullptr},
};

}  // namespace

StockMarket::StockMarket(MarketSettings settings, std::istream& in, std::ostream& out)
    : outputFolder(std::move(settings.outputFolder)),
      console(in, out, settings.lineEditing ? LineEditor::forTerminal() : nullptr) {
  loadData(settings.load);
}

void StockMarket::loadData(const LoadSettings& settings) {
  LoadedMarket market = loadMarket(settings);
  stocks = std::move(market.stocks);
  report = std::move(market.report);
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
    if (console.inputEnded() || console.outputFailed()) return;
  }
}
