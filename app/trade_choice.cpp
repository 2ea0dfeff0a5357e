#include "app/trade_choice.h"

#include <charconv>
#include <cmath>

std::optional<std::string> readCodesFile(const char* value, const std::string&, CommandLine& line) {
  if (value[0] == '\0') return std::string("option '--codes' needs a file name");
  line.codesFile = value;
  return std::nullopt;
}

std::optional<std::string> readClockWindow(const char* value, const std::string&,
                                           CommandLine& line) {
  const std::string text = value;
  const std::optional<ClockWindow> window = ClockWindow::fromText(text);
  if (!window) {
    return "invalid window '" + text +
           "' for --between: FROM..TO, each H:MM or H:MM:SS on the 24-hour clock or with AM or "
           "PM";
  }
  if (!window->isOrdered())
    return "invalid window '" + text + "' for --between: FROM is not before TO";
  line.filter.window = window;
  return std::nullopt;
}

std::optional<std::string> readMinVolume(const char* value, const std::string&, CommandLine& line) {
  const std::string text = value;
  double shares = 0;
  const auto [last, error] = std::from_chars(value, value + text.size(), shares);
  if (text.empty() || error != std::errc() || last != value + text.size() ||
      !std::isfinite(shares) || shares < 0) {
    return "invalid share count '" + text + "' for --min-volume: a number from 0 up";
  }
  line.filter.minVolume = shares;
  return std::nullopt;
}

std::optional<std::string> tradeChoiceProblem(const CommandLine& line) {
  const std::string filterOption = line.filter.window ? "--between" : "--min-volume";
  bool wholeMarket = false;
  for (const Question& question : line.questions) {
    const std::string_view name = question.option->name;
    if (name == "check" && !line.filter.keepsAll()) {
      return "option '" + filterOption +
             "' does not go with --check, which tells about the files and all their trades";
    }
    if (name == "market" || name == "check" || (name == "list" && !question.code)) {
      wholeMarket = true;
    }
  }
  if (line.questions.empty() && !line.filter.keepsAll()) {
    return "option '" + filterOption +
           "' chooses the trades of the answers asked for, not of the menu";
  }
  if (line.codesFile && !wholeMarket) {
    return std::string("option '--codes' chooses the stocks of --market, --list or --check");
  }
  return std::nullopt;
}
