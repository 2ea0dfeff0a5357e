#include "model/trade_filter.h"

#include <cctype>

namespace {

// Reads one or two digits (two exactly when `two`) from the front of `text`.
std::optional<std::int32_t> digits(std::string_view& text, bool two) {
  std::size_t count = 0;
  std::int32_t value = 0;
  while (count < text.size() && count < 2 &&
         std::isdigit(static_cast<unsigned char>(text[count]))) {
    value = value * 10 + (text[count] - '0');
    ++count;
  }
  if (count == 0 || (two && count != 2)) return std::nullopt;
  text.remove_prefix(count);
  return value;
}

// The second of the day that "H:MM[:SS][ AM|PM]" names; 86400 for "24:00[:00]".
std::optional<std::int32_t> secondOfDay(std::string_view text) {
  const std::optional<std::int32_t> hour = digits(text, false);
  if (!hour || text.empty() || text.front() != ':') return std::nullopt;
  text.remove_prefix(1);
  const std::optional<std::int32_t> minute = digits(text, true);
  std::optional<std::int32_t> second = 0;
  if (!text.empty() && text.front() == ':') {
    text.remove_prefix(1);
    second = digits(text, true);
  }
  if (!minute || !second || *minute > 59 || *second > 59) return std::nullopt;
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::int32_t hours = *hour;
  if (text == "AM" || text == "PM" || text == "am" || text == "pm") {
    if (hours < 1 || hours > 12) return std::nullopt;
    hours = hours % 12 + (text[0] == 'P' || text[0] == 'p' ? 12 : 0);
  } else if (!text.empty() || hours > 24 || (hours == 24 && (*minute != 0 || *second != 0))) {
    return std::nullopt;
  }
  return hours * 3600 + *minute * 60 + *second;
}

void appendClock(std::string& text, std::int32_t seconds) {
  const std::int32_t fields[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
  for (int i = 0; i < (fields[2] == 0 ? 2 : 3); ++i) {
    text += static_cast<char>('0' + fields[i] / 10);
    text += static_cast<char>('0' + fields[i] % 10);
  }
}

}  // namespace

std::optional<ClockWindow> ClockWindow::fromText(std::string_view text) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  const std::optional<std::int32_t> first = secondOfDay(text.substr(0, dots));
  const std::optional<std::int32_t> end = secondOfDay(text.substr(dots + 2));
  if (!first || !end) return std::nullopt;
  return ClockWindow{*first, *end};
}

std::string ClockWindow::fileNamePart() const {
  std::string text;
  appendClock(text, first);
  text += '-';
  appendClock(text, end);
  return text;
}
