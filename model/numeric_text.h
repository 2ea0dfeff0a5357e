#pragma once

// Conversions between text and numbers shared by the value types. Each reader gives exactly what
// standard formatted extraction (`>>`) from a fresh string stream in the classic locale gives,
// which is the reference for every number the market reads: leading white space is skipped,
// reading stops at the first character that cannot continue the number, and nothing ever fails.
// Text with no number gives 0; an integer beyond 32 bits gives the nearest 32-bit limit; a double
// beyond range gives the largest finite double with its sign; a number cut short ("12.5e", "1e+")
// gives 0. They read in place, allocate nothing on the common path, and cost O(length of the
// number).

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// True iff `c` is white space in the classic locale: blank, \t, \n, \v, \f or \r.
constexpr bool isClassicSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number at the start of `text` as a 32-bit signed integer, decimal only ("08" is 8).
std::int32_t leadingInt(std::string_view text);

// The number at the start of `text` when it fits 32 bits; nothing when `text` does not begin
// (after white space) with a number, or when the number is out of range. For console answers.
std::optional<std::int32_t> leadingIntInRange(std::string_view text);

// The number at the start of `text` as a double ("12.5e", "inf" and "0x1A" give 0).
double leadingDouble(std::string_view text);

// True iff `text` is one integer in 32 bits and nothing else: an optional sign, then digits.
bool isWholeInt(std::string_view text);

// What a field meant to hold one number holds, white space around it aside.
enum class NumberText {
  number,      // one number in range and nothing else
  outOfRange,  // one number and nothing else, but beyond the largest double
  other,       // no number, or more than one
};
NumberText numberText(std::string_view text);

// True iff `text` is one number in range and nothing else, white space around it aside.
bool isWholeNumber(std::string_view text);

// Fast paths may take a decimal of at most this many digits and decimals to shortDecimal.
constexpr int kShortDecimalDigits = 15;
constexpr int kShortDecimalDecimals = 22;

// digits / 10^decimals, rounded exactly as strtod rounds the same decimal text: both numbers are
// exact doubles, so the one division is correctly rounded. REQUIRES: digits has at most
// kShortDecimalDigits significant digits and decimals <= kShortDecimalDecimals.
inline double shortDecimal(std::uint64_t digits, int decimals) {
  assert(digits < 1'000'000'000'000'000 && decimals >= 0 && decimals <= kShortDecimalDecimals);
  static constexpr double kPowersOfTen[kShortDecimalDecimals + 1] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return static_cast<double>(digits) / kPowersOfTen[decimals];
}

// The three integers of `text` split at `separator` (day/month/year, hour:minute:second). A piece
// runs up to the next separator; missing pieces are empty and give 0, and text after the third
// separator is never read.
std::array<std::int32_t, 3> threeInts(std::string_view text, char separator);

// Appends `value` in plain decimal, as a text output stream writes it ("-5", "2017").
void appendInteger(std::string& text, std::int32_t value);
