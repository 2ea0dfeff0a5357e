#include "model/numeric_text.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>  // newlocale and strtod_l, the locale-proof form of strtod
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
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude)
                                      : static_cast<std::int64_t>(magnitude);
  failed = value > kMax || value < kMin;
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value);
}

// The exact conversion behind formatted extraction: strtod in the "C" locale, whatever locale the
// process has, with an overflow turned into the largest finite double.
double convertLikeStream(std::string_view number) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string text(number);
  double value = strtod_l(text.c_str(), nullptr, cLocale);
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

double leadingDouble(std::string_view text) {
  // Takes the characters that formatted extraction would take: a sign, digits with at most one
  // point, and an exponent once a digit has been seen. The number is valid only with a digit
  // before the exponent and, when there is an exponent, a digit after it.
  std::size_t at = skipSpace(text, 0);
  const std::size_t sign = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool mantissaDigits = false;
  bool point = false;
  bool exponent = false;
  bool exponentDigits = false;
  // The digits as one integer, while they fit the exact fast path below.
  std::uint64_t mantissa = 0;
  int significantDigits = 0;
  int fractionDigits = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (isDigit(c)) {
      if (exponent) {
        exponentDigits = true;
      } else {
        mantissaDigits = true;
        if (mantissa != 0 || c != '0') ++significantDigits;
        mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');  // wraps harmlessly past 19
        if (point) ++fractionDigits;
      }
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && !exponent && mantissaDigits) {
      exponent = true;
      if (at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-')) ++at;
    } else {
      break;
    }
    ++at;
  }
  if (!mantissaDigits || (exponent && !exponentDigits)) return 0.0;

  // The common price or volume: few digits and no exponent.
  if (!exponent && significantDigits <= kShortDecimalDigits &&
      fractionDigits <= kShortDecimalDecimals) {
    const double value = shortDecimal(mantissa, fractionDigits);
    return text[sign] == '-' ? -value : value;
  }

  // from_chars takes no "+"; it rounds exactly as strtod does, and where it reports a value out of
  // range (overflow, or an underflow it leaves to the caller) strtod itself decides.
  const std::size_t begin = text[sign] == '+' ? sign + 1 : sign;
  const char* first = text.data() + begin;
  const char* last = text.data() + at;
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ec == std::errc() && result.ptr == last) return value;
  return convertLikeStream(text.substr(begin, at - begin));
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
