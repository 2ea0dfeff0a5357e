/*
 * Reads dates from text along two paths and writes them back in two forms. The lenient constructor
 * keeps whatever threeInts yields, while fromCalendarText consumes its view piece by piece and
 * gives up at the first mismatch. isCalendarDate decides both whether that strict parse succeeds
 * and which form writeIsoTo writes.
 */
#include "model/date.h"

#include <array>
#include <cassert>
#include <charconv>

#include "model/numeric_text.h"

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

namespace {

// 2000 is a leap year through the 400 rule; 1900 is not.
bool isLeapYear(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// REQUIRES: month from 1 to 12, as it indexes the table; isCalendarDate tests the month first and
// short-circuits.
std::int32_t daysInMonth(std::int32_t month, std::int32_t year) {
  static constexpr std::int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The digits at the start of `text`, from `fewest` to `most` of them, and moves past them.
std::optional<std::int32_t> takeDigits(std::string_view& text, std::size_t fewest,
                                       std::size_t most) {
  std::size_t count = 0;
  std::int32_t value = 0;
  while (count < text.size() && count < most && text[count] >= '0' && text[count] <= '9') {
    value = value * 10 + (text[count] - '0');
    ++count;
  }
  // A digit still waiting after `most` refuses the text instead of splitting the number: "123/"
  // with at most 2 stops at 12, sees the 3 and gives nothing.
  if (count < fewest || (count < text.size() && text[count] >= '0' && text[count] <= '9')) {
    return std::nullopt;
  }
  text.remove_prefix(count);
  return value;
}

bool takeSlash(std::string_view& text) {
  if (text.empty() || text.front() != '/') return false;
  text.remove_prefix(1);
  return true;
}

// Writes `value` with at least `width` digits, zeros in front. REQUIRES: value >= 0.
char* writePadded(char* out, std::int32_t value, int width) {
  assert(value >= 0);
  char digits[11];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // For 3 at width 2, length is 1, so one zero goes first: "03". A value longer than `width` is
  // written whole.
  for (auto length = end - digits; length < width; ++length) *out++ = '0';
  for (char* digit = digits; digit != end; ++digit) *out++ = *digit;
  return out;
}

}  // namespace

std::optional<Date> Date::fromCalendarText(std::string_view text) {
  const std::optional<std::int32_t> day = takeDigits(text, 1, 2);
  if (!day || !takeSlash(text)) return std::nullopt;
  const std::optional<std::int32_t> month = takeDigits(text, 1, 2);
  if (!month || !takeSlash(text)) return std::nullopt;
  const std::optional<std::int32_t> year = takeDigits(text, 4, 4);
  if (!year || !text.empty()) return std::nullopt;
  const Date date(*day, *month, *year);
  // The digits of 29/2/2023 read well, but daysInMonth gives 28, so the date is refused here.
  if (!date.isCalendarDate()) return std::nullopt;
  return date;
}

bool Date::isCalendarDate() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysInMonth(month, year);
}

char* Date::writeIsoTo(char* out) const {
  if (!isCalendarDate()) {
    // Eleven characters hold even "-2147483648", so to_chars cannot run out of room.
    out = std::to_chars(out, out + 11, day).ptr;
    *out++ = '/';
    out = std::to_chars(out, out + 11, month).ptr;
    *out++ = '/';
    return std::to_chars(out, out + 11, year).ptr;
  }
  out = writePadded(out, year, 4);
  *out++ = '-';
  out = writePadded(out, month, 2);
  *out++ = '-';
  return writePadded(out, day, 2);
}
