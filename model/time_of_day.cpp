#include "model/time_of_day.h"

#include <array>

#include "model/numeric_text.h"

Time::Time(std::int32_t hour, std::int32_t minute, std::int32_t second, bool isAM)
    : hour(hour), minute(minute), second(second), isAM(isAM) {}

Time::Time(std::string_view text, bool isAM) : isAM(isAM) {
  const std::array<std::int32_t, 3> pieces = threeInts(text, ':');
  hour = pieces[0];
  minute = pieces[1];
  second = pieces[2];
}

std::string Time::toString() const {
  std::string text;
  appendTo(text);
  return text;
}

void Time::appendTo(std::string& text) const {
  appendInteger(text, hour);
  text += ':';
  appendInteger(text, minute);
  text += ':';
  appendInteger(text, second);
  text += isAM ? " AM" : " PM";
}
