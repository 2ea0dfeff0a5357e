#pragma once

// The in-place readers of numbers and sales lines against the stream-based reference they
// replace: what the differential tests of model/numeric_text.h and model/transaction.h share.
// Every integer must be equal and every double must have the same bit pattern, so that -0 and 0,
// or two neighbouring doubles, are told apart. TextMaker builds the generated inputs from a fixed
// seed; MismatchLog shows the first few disagreeing inputs and counts them all.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "tests/unit/failure_text.h"

// What a reader gave, as a failure shows it: a double by its value and its bits.
inline std::string shown(std::int32_t value) { return std::to_string(value); }

inline std::string shown(bool value) { return value ? "true" : "false"; }

inline std::string shown(double value) {
  std::ostringstream out;
  char bits[24];
  std::snprintf(bits, sizeof bits, "0x%016llx", static_cast<unsigned long long>(bitsOf(value)));
  out << std::hexfloat << value << " (" << std::defaultfloat << value << ", bits " << bits << ")";
  return out.str();
}

inline std::string shown(std::optional<std::int32_t> value) {
  return value ? std::to_string(*value) : "nothing";
}

inline std::string shown(const std::array<std::int32_t, 3>& values) {
  return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," +
         std::to_string(values[2]);
}

// Collects the differences of one input; empty when the fast reader and the reference agree.
class Differences {
 public:
  template <typename Value>
  void check(const char* what, const Value& fast, const Value& reference) {
    if (!(fast == reference)) add(what, shown(fast), shown(reference));
  }
  void checkBits(const char* what, double fast, double reference) {
    if (bitsOf(fast) != bitsOf(reference)) add(what, shown(fast), shown(reference));
  }
  bool empty() const { return text.empty(); }
  const std::string& str() const { return text; }

 private:
  void add(const char* what, const std::string& fast, const std::string& reference) {
    text += std::string("\n  ") + what + ": fast " + fast + ", reference " + reference;
  }
  std::string text;
};

// Reports the first few disagreeing inputs in full and counts all of them, so that one systematic
// difference does not bury the output under a million messages.
class MismatchLog {
 public:
  void record(const std::string& input, const Differences& found) {
    if (found.empty()) return;
    if (++count <= kShown) ADD_FAILURE() << "input " << escaped(input) << found.str();
  }
  ~MismatchLog() { EXPECT_EQ(count, 0u) << "inputs on which the fast reader disagrees"; }

 private:
  static constexpr std::size_t kShown = 20;
  std::size_t count = 0;
};

// Builds inputs out of the pieces numbers and sales lines are made of, with every piece the stream
// treats specially showing up often: blanks of each kind, signs, leading zeros, points, exponents
// with and without digits, limits, and bytes that end a number.
class TextMaker {
 public:
  explicit TextMaker(std::uint64_t seed) : random(seed) {}

  std::uint64_t below(std::uint64_t bound) { return random() % bound; }
  bool percent(unsigned chance) { return below(100) < chance; }

  void addBlanks(std::string& out) {
    static const char kBlanks[] = {' ', '\t', '\n', '\v', '\f', '\r'};
    for (std::uint64_t n = below(4); n > 0; --n) out += kBlanks[below(sizeof kBlanks)];
  }

  void addDigits(std::string& out, std::uint64_t count) {
    for (; count > 0; --count) out += static_cast<char>('0' + below(10));
  }

  // Mostly short digit runs, sometimes long enough to pass every integer and double limit.
  std::uint64_t digitCount() {
    const std::uint64_t kind = below(100);
    if (kind < 10) return 0;
    if (kind < 80) return 1 + below(6);
    if (kind < 95) return 7 + below(14);
    return 21 + below(400);
  }

  // Any byte a field may hold, weighted towards those that can continue or end a number.
  char anyByte() {
    static const char kPalette[] = "0123456789+-.eE.xX ,/:\t\r\nAMPampinfINFnaN";
    const std::uint64_t kind = below(20);
    if (kind == 0) return '\0';
    if (kind == 1) return static_cast<char>(0x80 + below(0x80));
    if (kind == 2) return static_cast<char>(below(0x80));
    return kPalette[below(sizeof kPalette - 1)];
  }

  // Something shaped like a number, correct or cut short, in the forms the stream reads.
  std::string numberLike() {
    std::string out;
    if (percent(30)) addBlanks(out);
    if (percent(35)) out += percent(50) ? '-' : '+';
    if (percent(5)) out += percent(50) ? '-' : '+';
    if (percent(3)) {
      static const char* const kWords[] = {"inf", "nan", "0x1A", "0x", "infinity", "NaN", "e"};
      out += kWords[below(sizeof kWords / sizeof kWords[0])];
    }
    if (percent(15)) out.append(1 + below(30), '0');
    addDigits(out, digitCount());
    if (percent(45)) {
      out += '.';
      addDigits(out, digitCount());
    }
    if (percent(30)) {
      out += percent(50) ? 'e' : 'E';
      if (percent(50)) out += percent(50) ? '-' : '+';
      if (percent(3)) out += percent(50) ? '-' : '+';
      if (percent(10)) out.append(1 + below(5), '0');
      const std::uint64_t kind = below(10);
      addDigits(out, kind == 0 ? 0 : kind < 9 ? 1 + below(3) : 4 + below(20));
    }
    if (percent(40)) {
      for (std::uint64_t n = 1 + below(4); n > 0; --n) out += anyByte();
    }
    return out;
  }

  // An integer at one of the limits the readers clamp or accumulate to, or just beside it.
  std::string integerAtALimit() {
    static const std::int64_t kLimits[] = {0, 2147483647LL, 4294967295LL, 9223372036854775807LL};
    const std::int64_t limit = kLimits[below(sizeof kLimits / sizeof kLimits[0])];
    const std::int64_t offset = static_cast<std::int64_t>(below(7)) - 3;
    std::string out;
    if (percent(20)) addBlanks(out);
    if (percent(50)) {
      out += '-';
    } else if (percent(20)) {
      out += '+';
    }
    // Written unsigned so that 2^63 + 3 can be written as well.
    out += std::to_string(static_cast<std::uint64_t>(limit) + static_cast<std::uint64_t>(offset));
    if (percent(20)) out += anyByte();
    return out;
  }

  // A double written as printf writes it: every bit pattern, in exponent, fixed and general
  // form with a random number of digits, so that rounding at the last digit is exercised.
  std::string printedDouble() {
    double value = 0;
    const std::uint64_t kind = below(6);
    if (kind == 0) {
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
    } else if (kind == 1) {
      const std::uint64_t bits = random() & 0x800fffffffffffffULL;  // subnormal or zero
      std::memcpy(&value, &bits, sizeof value);
    } else if (kind == 2) {
      value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(below(2100)) - 1100);
    } else if (kind == 3) {
      value = static_cast<double>(below(100000)) / 100.0;
    } else if (kind == 4) {
      value = std::pow(10.0, static_cast<int>(below(661)) - 330);
      for (std::uint64_t n = below(3); n > 0; --n) {
        value = std::nextafter(value, percent(50) ? 0.0 : DBL_MAX);
      }
    } else {
      value = percent(50) ? DBL_MAX : DBL_MIN;
      for (std::uint64_t n = below(3); n > 0; --n) value = std::nextafter(value, 0.0);
    }
    if (percent(50)) value = -value;
    char text[400];
    const int precision = static_cast<int>(below(30));
    const std::uint64_t form = below(3);
    if (form == 0 || std::fabs(value) > 1e30) {
      std::snprintf(text, sizeof text, "%.*e", precision, value);
    } else if (form == 1) {
      std::snprintf(text, sizeof text, "%.*g", precision, value);
    } else {
      std::snprintf(text, sizeof text, "%.*f", precision, value);
    }
    return text;
  }

  // The decimal value halfway between a double and its neighbour, where rounding to nearest even
  // decides, written exactly or cut a little short (just below or above halfway).
  std::string halfway() {
    double value = 0;
    if (percent(50)) {
      value = std::ldexp(1.0 + static_cast<double>(random() >> 12) / 4503599627370496.0,
                         static_cast<int>(below(2100)) - 1075);
    } else {
      value = std::ldexp(static_cast<double>(below(1u << 20)), -1074);  // subnormals
    }
    if (!std::isfinite(value)) value = DBL_MAX;
    // Half the gap to the next double up; with a 64-bit long double the sum is exact, also past
    // the largest double, where halfway is where reading starts to overflow.
    const long double halfGap =
        std::ldexp(1.0L, value >= DBL_MIN ? std::ilogb(value) - DBL_MANT_DIG : -1075);
    const long double middle = static_cast<long double>(value) + halfGap;
    char text[1200];
    const int precision = percent(25) ? 1100 : static_cast<int>(15 + below(30));
    std::snprintf(text, sizeof text, "%.*Le", precision, percent(50) ? -middle : middle);
    return text;
  }

  std::string field() {
    const std::uint64_t kind = below(10);
    if (kind < 5) return numberLike();
    if (kind < 6) return integerAtALimit();
    if (kind < 8) return printedDouble();
    if (kind < 9) return halfway();
    std::string out;
    for (std::uint64_t n = below(12); n > 0; --n) out += anyByte();
    return out;
  }

  // A sales line that is valid and close to the real files, then possibly changed a little.
  std::string nearRealLine() {
    std::string line;
    auto number = [&](std::uint64_t value, bool pad) {
      if (pad && value < 10 && percent(60)) line += '0';
      line += std::to_string(value);
    };
    if (percent(5)) addBlanks(line);
    number(1 + below(31), true);
    line += '/';
    number(1 + below(12), true);
    line += '/';
    number(percent(95) ? 2010 + below(15) : below(100000), false);
    line += percent(90) ? " " : "\t";
    number(1 + below(12), false);
    line += ':';
    number(below(60), true);
    line += ':';
    number(below(60), true);
    line += ' ';
    static const char* const kHalves[] = {"AM", "PM", "AM", "PM", "am", "pm", "A.M.", "", "AM\r"};
    line += kHalves[below(sizeof kHalves / sizeof kHalves[0])];
    line += ',';
    char price[64];
    const double cents = static_cast<double>(below(1000000));
    std::snprintf(price, sizeof price, percent(80) ? "%.2f" : "%.3g", cents / 100.0);
    line += percent(10) ? numberLike() : price;
    line += ',';
    line += percent(10) ? numberLike() : std::to_string(1 + below(100000));
    if (percent(10)) line += "," + field();
    if (percent(20)) line += '\r';
    // A few bytes replaced, inserted or removed, as a damaged file would have them.
    for (std::uint64_t edits = percent(50) ? below(4) : 0; edits > 0 && !line.empty(); --edits) {
      const std::size_t at = below(line.size());
      const std::uint64_t edit = below(3);
      if (edit == 0) {
        line[at] = anyByte();
      } else if (edit == 1) {
        line.insert(at, 1, anyByte());
      } else {
        line.erase(at, 1);
      }
    }
    return line;
  }

  // Pieces of lines in any order: numbers, separators, half-day words, blanks and stray bytes.
  std::string pieceLine() {
    static const char* const kPieces[] = {",",  ",",  "/",  ":",  " ",  "\t", "\r",
                                          "AM", "PM", "am", "  ", "\v", "\f", "\n"};
    std::string line;
    for (std::uint64_t n = below(16); n > 0; --n) {
      const std::uint64_t kind = below(10);
      if (kind < 4) {
        line += numberLike();
      } else if (kind < 9) {
        line += kPieces[below(sizeof kPieces / sizeof kPieces[0])];
      } else {
        line += anyByte();
      }
    }
    return line;
  }

  std::string line() {
    const std::uint64_t kind = below(10);
    if (kind < 5) return nearRealLine();
    if (kind < 9) return pieceLine();
    std::string out;
    for (std::uint64_t n = below(60); n > 0; --n) out += anyByte();
    return out;
  }

  // Up to four fields joined by date and time separators, for the three-integer split.
  std::string separatedFields() {
    std::string out;
    for (std::uint64_t n = below(5); n > 0; --n) {
      out += numberLike();
      if (n > 1 || percent(20)) out += percent(50) ? '/' : ':';
    }
    return out;
  }

 private:
  std::mt19937_64 random;
};
