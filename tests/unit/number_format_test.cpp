#include "format/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/unit/stream_reference.h"

namespace {

TEST(NumberFormat, WritesSixSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {-1, "-1"},
      {12.5, "12.5"},
      {1000, "1000"},
      {12500, "12500"},
      {999999, "999999"},
      {1000000, "1e+06"},
      {1234567, "1.23457e+06"},
      {3.14159265, "3.14159"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0, "0"},
      {0.1 * 3, "0.3"},
      {12146.25, "12146.2"},
      {12146.75, "12146.8"},
      {1234565, "1.23456e+06"},
      {999999.5, "1e+06"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.first), c.second) << c.second;
}

// Totals keep every digit up to the fifteen a double holds; only beyond them, or below 1e-4,
// an exponent. An average asks for six digits, yet loses no integer digit.
TEST(PlainNumber, WritesEveryDigitOfATotalWithoutAnExponent) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int significant;
    const char* text;
  } cases[] = {
      {9119146, 15, "9119146"},
      {9119146.55, 15, "9119146.55"},
      {0.1 + 0.2, 15, "0.3"},
      {29346400000, 15, "29346400000"},
      {123456789012345, 15, "123456789012345"},
      {1e15, 15, "1e+15"},
      {1.5e20, 15, "1.5e+20"},
      {0.0001, 15, "0.0001"},
      {0.00001, 15, "1e-05"},
      {-12.5, 15, "-12.5"},
      {0, 15, "0"},
      {-0.0, 15, "-0"},
      {23.253636270909833, 6, "23.2536"},
      {1234567.891, 6, "1234568"},
      {999999.7, 6, "1000000"},
      {99999.97, 6, "100000"},
      {0.000123456789, 6, "0.000123457"},
      {DBL_MAX, 15, "1.79769313486232e+308"},
      {infinity, 15, "inf"},
      {-infinity, 6, "-inf"},
      {-std::numeric_limits<double>::quiet_NaN(), 15, "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatPlainNumber(c.value, c.significant), c.text) << c.text;
    char text[kMaxNumberLength];
    EXPECT_LE(writePlainNumber(text, -c.value, c.significant) - text, kMaxNumberLength);
  }
}

std::string shown(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char text[64];
  std::snprintf(text, sizeof text, "%a (bits 0x%016llx)", value,
                static_cast<unsigned long long>(bits));
  return text;
}

// Reports the first few values written differently from the stream and counts all of them.
class FormatMismatches {
 public:
  void check(double value) {
    const std::string fast = formatNumber(value);
    const std::string reference = referenceFormat(value);
    if (fast == reference) return;
    if (++count <= kShown) {
      ADD_FAILURE() << shown(value) << ": written \"" << fast << "\", stream writes \"" << reference
                    << '"';
    }
  }
  ~FormatMismatches() { EXPECT_EQ(count, 0u) << "values written differently from the stream"; }

 private:
  static constexpr std::size_t kShown = 20;
  std::size_t count = 0;
};

// Values at the edges of the format: where six digits round up into a new power of ten (and so
// into or out of exponent form), exact ties that round to even, the limits of double, zeros of
// both signs, infinities and NaNs of both signs (the stream writes "nan" and "-nan").
TEST(NumberFormatDifferential, EdgeValuesAgreeWithADefaultFormattedStream) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min();
  // clang-format off
  const double edges[] = {
      0.0, -0.0, infinity, -infinity, nan, -nan, 0.5, 2.5,
      DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, tiny, DBL_MIN / 3, DBL_EPSILON,
      // ties at the sixth digit, decided by rounding to even, and near ties
      12146.25, 12146.75, 1234565, 1234575, 123456.5, 1.234565,
      // six nines rounding up into the next power of ten, and out of or into exponent form
      999999, 999999.4, 999999.5, 999999.6, 1e6, 100000,
      0.0001, 0.000099999949999, 0.00009999995, 0.000099999951, 1e-5,
      1e15, 1e16, 1e17, 9007199254740993.0, 0.1 * 3, 1.0 / 3,
  };
  // clang-format on
  FormatMismatches mismatches;
  for (const double edge : edges) {
    mismatches.check(edge);
    mismatches.check(-edge);
    mismatches.check(std::nextafter(edge, infinity));
    mismatches.check(std::nextafter(edge, -infinity));
  }
}

// A double of the kinds a report writes (prices, volumes and their products) or of any other
// kind, drawn from `random`.
double generatedValue(std::mt19937_64& random) {
  const auto below = [&random](std::uint64_t bound) { return random() % bound; };
  double value = 0;
  switch (below(10)) {
    case 0:  // integers, most around the six-digit limit of fixed form
      value = static_cast<double>(below(2) ? below(10000000) : below(std::uint64_t{1} << 53));
      break;
    case 1:  // halves and quarters, exact ties at the sixth digit among them
      value = static_cast<double>(below(100000000)) / static_cast<double>(1u << below(3));
      break;
    case 2:  // 0.5 steps
      value = static_cast<double>(below(4000000)) * 0.5;
      break;
    case 3:  // prices with two or three decimals
      value = static_cast<double>(below(10000000)) / (below(2) ? 100.0 : 1000.0);
      break;
    case 4: {  // a trade's total value: price times volume
      const double price = static_cast<double>(below(100000)) / (below(2) ? 100.0 : 1000.0);
      value = price * static_cast<double>(1 + below(1000000));
      break;
    }
    case 5:  // powers of ten and a few doubles either side of them
      value = std::pow(10.0, static_cast<int>(below(61)) - 30);
      for (std::uint64_t n = below(4); n > 0; --n) {
        value = std::nextafter(value, below(2) ? 0.0 : DBL_MAX);
      }
      break;
    case 6: {  // subnormals
      const std::uint64_t bits = random() & 0x000fffffffffffffULL;
      std::memcpy(&value, &bits, sizeof value);
      break;
    }
    case 7:  // six significant digits and one more that is a 5, written at any magnitude
      value = (static_cast<double>(below(900000) + 100000) * 10 + 5) *
              std::pow(10.0, static_cast<int>(below(41)) - 27);
      break;
    default: {  // any bit pattern: every magnitude, infinities and NaNs of either sign
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
    }
  }
  return below(4) == 0 ? -value : value;
}

// The values a report writes and every other kind of double, generated from a fixed seed.
TEST(NumberFormatDifferential, GeneratedValuesAgreeWithADefaultFormattedStream) {
  std::mt19937_64 random(1234567);
  FormatMismatches mismatches;
  for (std::size_t i = differentialCaseCount(); i > 0; --i)
    mismatches.check(generatedValue(random));
}

// The form for programs has a quick path for short decimals; it must give exactly what
// std::to_chars gives, the shortest text that reads back to the same double.
TEST(NumberFormatDifferential, ShortestFormAgreesWithToChars) {
  std::mt19937_64 random(7654321);
  const auto expect = [](double value) {
    char quick[kMaxNumberLength];
    char exact[kMaxNumberLength];
    const std::string written(quick, writeShortestNumber(quick, value));
    const std::string reference =
        std::isnan(value)
            ? std::string("nan")
            : std::string(exact, std::to_chars(exact, exact + sizeof exact, value).ptr);
    return written == reference ? std::string() : written + " for " + reference;
  };
  std::size_t mismatches = 0;
  const double edges[] = {
      1e-4,        0.0001,  100000,           1e5,     1e15,       1125899906842623.0,
      0.1,         0.3,     0.1 + 0.2,        123.456, 1e-5,       0.00012,
      10000,       1200,    999999.999,       5e-324,  216581.483, 50.123 * 4321,
      23.4 * 6000, 3.9 * 7, 281474976710655.0};
  for (const double edge : edges) {
    for (const double value :
         {edge, -edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)}) {
      const std::string mismatch = expect(value);
      EXPECT_EQ(mismatch, "");
    }
  }
  for (std::size_t i = differentialCaseCount(); i > 0; --i) {
    const std::string mismatch = expect(generatedValue(random));
    if (!mismatch.empty() && ++mismatches <= 20) ADD_FAILURE() << mismatch;
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(NumberFormat, ShortestFormReadsBackToTheSameDouble) {
  const double values[] = {0.0,
                           -0.0,
                           1234567.891,
                           1e308,
                           -1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           0.1 + 0.2,
                           23.4};
  for (const double value : values) {
    char text[kMaxNumberLength];
    const std::string written(text, writeShortestNumber(text, value));
    EXPECT_EQ(std::strtod(written.c_str(), nullptr), value) << written;
    EXPECT_EQ(std::signbit(std::strtod(written.c_str(), nullptr)), std::signbit(value));
  }
  char text[kMaxNumberLength];
  EXPECT_EQ(std::string(text, writeShortestNumber(text, 1234567.891)), "1234567.891");
}

}  // namespace
