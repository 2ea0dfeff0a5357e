/*
 * Parses a time of day and formats it; toString() goes through appendTo() to writeTo(), so all
 * three give identical text.
 */
#include "model/time_of_day.h"

#include <array>
#include <charconv>

#include "model/numeric_text.h"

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
  char written[kMaxTextLength];
  text.append(written, writeTo(written));
}

char* Time::writeTo(char* out) const {
  // Eleven characters hold any 32-bit value, as in -2147483648, so to_chars cannot run out of
  // room.
  out = std::to_chars(out, out + 11, hour).ptr;
  *out++ = ':';
  out = std::to_chars(out, out + 11, minute).ptr;
  *out++ = ':';
  out = std::to_chars(out, out + 11, second).ptr;
  *out++ = ' ';
  *out++ = isAM ? 'A' : 'P';
  *out++ = 'M';
  return out;
}

char* Time::writeIsoTo(char* out) const {
  if (!isClockTime()) return writeTo(out);
  // The remainder turns hour 12 into 0 before PM adds 12: 12 AM gives 0, 3 PM gives 15.
  const std::int32_t hour24 = hour % 12 + (isAM ? 0 : 12);
  for (const std::int32_t field : {hour24, minute, second}) {
    *out++ = static_cast<char>('0' + field / 10);
    *out++ = static_cast<char>('0' + field % 10);
    *out++ = ':';
  }
  return out - 1;  // no colon after the seconds
}
