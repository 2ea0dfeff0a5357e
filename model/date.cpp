#include "model/date.h"

#include <array>

#include "model/numeric_text.h"

Date::Date(std::int32_t day, std::int32_t month, std::int32_t year)
    : day(day), month(month), year(year) {}

Date::Date(std::string_view text) {
  const std::array<std::int32_t, 3> pieces = threeInts(text, '/');
  day = pieces[0];
  month = pieces[1];
  year = pieces[2];
}

std::string Date::toString() const {
  std::string text;
  appendTo(text);
  return text;
}

void Date::appendTo(std::string& text) const {
  appendInteger(text, day);
  text += '/';
  appendInteger(text, month);
  text += '/';
  appendInteger(text, year);
}
