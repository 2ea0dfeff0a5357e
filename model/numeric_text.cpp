#include "model/numeric_text.h"

#include <locale.h>  // newlocale and strtod_l, the locale-proof form of strtod

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

std::size_t skipSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && isClassicSpace(text[at])) ++at;
  return at;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The integer at the start of `text` as formatted extraction reads it: failed is set when there is
// no digit, and when the value is outside 32 bits (the result is then the nearest limit).
std::int32_t extractInt(std::string_view text, bool& failed) {
  std::size_t at = skipSpace(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  const std::size_t firstDigit = at;
  // Past 2^32 the value only matters as "too large", so accumulation stops there.
  constexpr std::uint64_t kBeyond = std::uint64_t{1} << 32;
  std::uint64_t magnitude = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    if (magnitude < kBeyond) magnitude = magnitude * 10 + static_cast<unsigned>(text[at] - '0');
  }
  if (at == firstDigit) {
    failed = true;
    return 0;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  failed = value > kMax || value < kMin;
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value);
}

// strtod in the "C" locale, whatever locale the process has: an overflow gives an infinity.
double convertInClassicLocale(std::string_view number) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string text(number);
  return strtod_l(text.c_str(), nullptr, cLocale);
}

// The exact conversion behind formatted extraction, with an overflow turned into the largest
// finite double.
double convertLikeStream(std::string_view number) {
  double value = convertInClassicLocale(number);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (value == kInfinity) value = std::numeric_limits<double>::max();
  if (value == -kInfinity) value = -std::numeric_limits<double>::max();
  return value;
}

}  // namespace

std::int32_t leadingInt(std::string_view text) {
  bool failed = false;
  return extractInt(text, failed);
}

std::optional<std::int32_t> leadingIntInRange(std::string_view text) {
  bool failed = false;
  const std::int32_t value = extractInt(text, failed);
  if (failed) return std::nullopt;
  return value;
}

namespace {

// Where the number at the start of a text lies, as formatted extraction would take it: a sign,
// digits with at most one point, and an exponent once a digit has been seen. It is valid only
// with a digit before the exponent and, when there is an exponent, a digit after it.
struct ScannedNumber {
  std::size_t sign = 0;  // where the number (its sign, if any) starts
  std::size_t end = 0;   // one past its last character
  bool valid = false;
  bool exponent = false;
  std::uint64_t mantissa = 0;  // the digits as one integer, while they fit the fast path
  int significantDigits = 0;
  int fractionDigits = 0;
};

ScannedNumber scanNumber(std::string_view text) {
  ScannedNumber number;
  std::size_t at = skipSpace(text, 0);
  number.sign = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool mantissaDigits = false;
  bool point = false;
  bool exponentDigits = false;
  while (at < text.size()) {
    const char c = text[at];
    if (isDigit(c)) {
      if (number.exponent) {
        exponentDigits = true;
      } else {
        mantissaDigits = true;
        if (number.mantissa != 0 || c != '0') ++number.significantDigits;
        // Wraps harmlessly past 19 digits: the fast path takes at most 15.
        number.mantissa = number.mantissa * 10 + static_cast<unsigned>(c - '0');
        if (point) ++number.fractionDigits;
      }
    } else if (c == '.' && !point && !number.exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && !number.exponent && mantissaDigits) {
      number.exponent = true;
      if (at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-')) ++at;
    } else {
      break;
    }
    ++at;
  }
  number.end = at;
  number.valid = mantissaDigits && (!number.exponent || exponentDigits);
  return number;
}

double valueOf(std::string_view text, const ScannedNumber& number) {
  if (!number.valid) return 0.0;
  // The common price or volume: few digits and no exponent.
  if (!number.exponent && number.significantDigits <= kShortDecimalDigits &&
      number.fractionDigits <= kShortDecimalDecimals) {
    const double value = shortDecimal(number.mantissa, number.fractionDigits);
    return text[number.sign] == '-' ? -value : value;
  }
  // from_chars takes no "+"; it rounds exactly as strtod does, and where it reports a value out of
  // range (overflow, or an underflow it leaves to the caller) strtod itself decides.
  const std::size_t begin = text[number.sign] == '+' ? number.sign + 1 : number.sign;
  const char* first = text.data() + begin;
  const char* last = text.data() + number.end;
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ec == std::errc() && result.ptr == last) return value;
  return convertLikeStream(text.substr(begin, number.end - begin));
}

}  // namespace

double leadingDouble(std::string_view text) { return valueOf(text, scanNumber(text)); }

NumberText numberText(std::string_view text) {
  const ScannedNumber number = scanNumber(text);
  if (!number.valid || skipSpace(text, number.end) != text.size()) return NumberText::other;
  const double magnitude = std::fabs(valueOf(text, number));
  if (magnitude < std::numeric_limits<double>::max()) return NumberText::number;
  // The largest double is what an overflow reads as, but also a number of its own, written out
  // or rounded to it: only the one whose conversion overflows is beyond it.
  return std::isinf(convertInClassicLocale(text.substr(number.sign, number.end - number.sign)))
             ? NumberText::outOfRange
             : NumberText::number;
}

bool isWholeNumber(std::string_view text) { return numberText(text) == NumberText::number; }

bool isWholeInt(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  if (at == text.size()) return false;
  for (std::size_t digit = at; digit < text.size(); ++digit) {
    if (!isDigit(text[digit])) return false;
  }
  return leadingIntInRange(text).has_value();
}

std::array<std::int32_t, 3> threeInts(std::string_view text, char separator) {
  std::array<std::int32_t, 3> values{};
  std::size_t start = 0;
  for (std::int32_t& value : values) {
    if (start > text.size()) break;  // the text is used up: this piece and later ones are empty
    std::size_t end = start;
    while (end < text.size() && text[end] != separator) ++end;  // pieces are short: no memchr
    value = leadingInt(text.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

void appendInteger(std::string& text, std::int32_t value) {
  char digits[12];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
