#include "format/number_format.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Writes `value` in fixed notation when that is what the stream format gives and the six digits
// can be told without doubt; false (nothing written) otherwise. The value is scaled to six integer
// digits with one rounding, whose error stays below 2^-33; a scaled value within 1e-9 of a half
// could be a tie or either side of one, so such values go to the exact conversion.
bool writeFixedQuickly(char*& out, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e6)) return false;  // exponent notation, 0, inf, NaN
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  int exponent = 5;  // the decimal exponent of the first digit, from -4 to 5
  while (exponent > 0 && magnitude < kPowers[exponent]) --exponent;
  if (magnitude < 1) {
    exponent = -1;
    while (exponent > -4 && magnitude * kPowers[-exponent] < 1) --exponent;
  }
  const double scaled = magnitude * kPowers[5 - exponent];
  if (scaled < 100000 || scaled >= 1000000) return false;  // the decade guess was off
  // A cast rather than std::floor, which is a library call on the baseline x86-64 instruction
  // set; for a positive value below 10^6 the two agree.
  const auto whole = static_cast<std::uint32_t>(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1e-9) return false;
  const std::uint32_t digits = whole + (fraction > 0.5 ? 1 : 0);
  if (digits > 999999) return false;  // rounds up into the next decade

  char text[6];
  for (int i = 5, rest = static_cast<int>(digits); i >= 0; --i, rest /= 10) {
    text[i] = static_cast<char>('0' + rest % 10);
  }
  int last = 5;  // the last digit kept: trailing zeros after the point are dropped
  const int integerDigits = exponent >= 0 ? exponent + 1 : 0;
  while (last >= integerDigits && text[last] == '0') --last;
  if (value < 0) *out++ = '-';
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int zero = -1; zero > exponent; --zero) *out++ = '0';
    for (int i = 0; i <= last; ++i) *out++ = text[i];
    return true;
  }
  for (int i = 0; i < integerDigits; ++i) *out++ = text[i];
  if (last >= integerDigits) {
    *out++ = '.';
    for (int i = integerDigits; i <= last; ++i) *out++ = text[i];
  }
  return true;
}

}  // namespace

char* writeNumber(char* out, double value) {
  if (writeFixedQuickly(out, value)) return out;
  return std::to_chars(out, out + kMaxNumberLength, value, std::chars_format::general, 6).ptr;
}

std::string formatNumber(double value) {
  char text[kMaxNumberLength];
  return std::string(text, writeNumber(text, value));
}

char* writePlainNumber(char* out, double value, int significant) {
  assert(significant >= 1 && significant <= kExactDigits);
  if (std::isnan(value)) return std::copy_n("nan", 3, out);
  const double magnitude = std::fabs(value);
  int integerDigits = 0;
  for (double power = 1; integerDigits < kExactDigits && magnitude >= power; power *= 10) {
    ++integerDigits;
  }
  const int precision = std::max(significant, integerDigits);
  char* end =
      std::to_chars(out, out + kMaxNumberLength, value, std::chars_format::general, precision).ptr;
  // Rounding may carry into a new decade (999999.7 to six digits is 1e+06), a whole number then.
  if (std::find(out, end, 'e') != end && magnitude >= 1e-4 && magnitude < 1e15) {
    end = std::to_chars(out, out + kMaxNumberLength, value, std::chars_format::fixed, 0).ptr;
  }
  return end;
}

std::string formatPlainNumber(double value, int significant) {
  char text[kMaxNumberLength];
  return std::string(text, writePlainNumber(text, value, significant));
}

namespace {

// The number of decimal digits of `n`.
int digitCount(std::uint64_t n) {
  int count = 1;
  while (n >= 10) n /= 10, ++count;
  return count;
}

// Writes `value` as std::to_chars would give its shortest form, when that form is a short decimal
// in fixed notation: the fewest decimals k such that some integer n over 10^k reads back to the
// value (n / 10^k, both exact doubles, rounds exactly as reading the text does). While the value
// scaled by 10^k stays below 2^48, neighbouring k-decimals lie more than 16 units in the last
// place of the value apart, and the scaled value is within 4 of them of the n it stands for: so
// the first k at which the scaled value is that close to an integer (its floor or its ceiling) is
// the only k worth the division that proves it. If neither reads back, the value is a few units
// off a short decimal, such as most products of a price and a volume, and needs all its digits;
// no larger k could do. False (nothing written) for anything else: zero, exponent notation, more
// than kMostDecimals decimals.
bool writeShortestQuickly(char*& out, double value) {
  constexpr int kMostDecimals = 12;
  constexpr double kLimit = 281474976710656.0;  // 2^48
  static constexpr double kPowers[kMostDecimals + 1] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                                        1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < kLimit)) return false;
  std::uint64_t digits = 0;
  int decimals = 0;
  for (;; ++decimals) {
    if (decimals > kMostDecimals) return false;
    const double scaled = magnitude * kPowers[decimals];
    if (scaled >= kLimit) return false;
    const auto below = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(below);
    const double error = scaled * 0x1p-50;
    if (fraction > error && fraction < 1 - error) continue;
    if (static_cast<double>(below) / kPowers[decimals] == magnitude) {
      digits = below;
      break;
    }
    if (static_cast<double>(below + 1) / kPowers[decimals] == magnitude) {
      digits = below + 1;
      break;
    }
    return false;
  }
  // to_chars takes exponent notation when it is shorter (1e+05, 1e-04); leave those to it.
  const int digitsWritten = digitCount(digits);
  const int integerDigits = digitsWritten - decimals;
  int significant = digitsWritten;
  for (std::uint64_t rest = digits; rest % 10 == 0; rest /= 10) --significant;
  const int exponent = integerDigits - 1;  // of the first significant digit
  const int scientificLength =
      significant + (significant > 1 ? 1 : 0) + 2 + (exponent >= 100 || exponent <= -100 ? 3 : 2);
  const int fixedLength = integerDigits > 0 ? digitsWritten + (decimals > 0 ? 1 : 0) : 2 + decimals;
  if (scientificLength < fixedLength) return false;

  char text[24];
  char* end = std::to_chars(text, text + sizeof text, digits).ptr;
  if (value < 0) *out++ = '-';
  if (integerDigits <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int zero = integerDigits; zero < 0; ++zero) *out++ = '0';
    for (char* digit = text; digit != end; ++digit) *out++ = *digit;
    return true;
  }
  for (int i = 0; i < integerDigits; ++i) *out++ = text[i];
  if (decimals > 0) {
    *out++ = '.';
    for (char* digit = text + integerDigits; digit != end; ++digit) *out++ = *digit;
  }
  return true;
}

}  // namespace

char* writeShortestNumber(char* out, double value) {
  if (writeShortestQuickly(out, value)) return out;
  // A NaN has no sign worth telling, and "-nan" is refused by some readers that take "nan".
  if (std::isnan(value)) return std::copy_n("nan", 3, out);
  return std::to_chars(out, out + kMaxNumberLength, value).ptr;
}
