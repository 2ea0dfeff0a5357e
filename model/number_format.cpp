#include "model/number_format.h"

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

char* writeShortestNumber(char* out, double value) {
  return std::to_chars(out, out + kMaxNumberLength, value).ptr;
}
