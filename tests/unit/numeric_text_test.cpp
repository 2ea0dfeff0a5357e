#include "model/numeric_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "tests/unit/reader_differential.h"
#include "tests/unit/requires.h"
#include "tests/unit/stream_reference.h"

namespace {

struct IntCase {
  const char* text;
  std::int32_t expected;
};

TEST(NumericText, LeadingIntFollowsFormattedExtraction) {
  const IntCase cases[] = {
      {"31", 31},
      {" \t7 ", 7},
      {"08", 8},
      {"09", 9},
      {"+5", 5},
      {"-3", -3},
      {"12abc", 12},
      {"3.9", 3},
      {"0x1A", 0},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
  };
  for (const IntCase& c : cases) EXPECT_EQ(leadingInt(c.text), c.expected) << '"' << c.text << '"';
}

struct DoubleCase {
  const char* text;
  double expected;
};

TEST(NumericText, LeadingDoubleFollowsFormattedExtraction) {
  const double largest = std::numeric_limits<double>::max();
  const DoubleCase cases[] = {
      {"12.5", 12.5}, {" 1000\r", 1000},  {"-0.25x", -0.25},
      {"1e3", 1000},  {"1.5E+2", 150},    {"12.5e", 0},
      {"1e", 0},      {"1e+", 0},         {"inf", 0},
      {"nan", 0},     {".", 0},           {"0x1A", 0},
      {"1e-999", 0},  {"1e999", largest}, {"-1e999", -largest},
      {"", 0},        {"abc", 0},         {".5", 0.5},
  };
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(leadingDouble(c.text), c.expected) << '"' << c.text << '"';
  }
}

// The largest double is a number in range however it is written; only a number whose conversion
// overflows is beyond it.
TEST(NumericText, LargestDoubleIsInRangeAndOnlyAnOverflowIsNot) {
  const std::pair<std::string, NumberText> cases[] = {
      {"1.7976931348623157e308", NumberText::number},
      {"-1.7976931348623157e308", NumberText::number},
      {" +1.7976931348623157E+308\r", NumberText::number},
      {"17976931348623157" + std::string(292, '0') + ".0", NumberText::number},
      {"1.7976931348623158e308", NumberText::number},  // rounds to the largest double
      {"1.7976931348623159e308", NumberText::outOfRange},
      {"1.8e308", NumberText::outOfRange},
      {"1e999", NumberText::outOfRange},
      {"-1e999", NumberText::outOfRange},
      {"1e-999", NumberText::number},  // an underflow is 0, in range
      {"1.7976931348623157e308x", NumberText::other},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(static_cast<int>(numberText(text)), static_cast<int>(expected)) << '"' << text << '"';
  }
}

TEST(NumericText, ThreeIntsSplitsAtTheSeparatorOnly) {
  EXPECT_EQ(threeInts("31/03/2017", '/'), (std::array<std::int32_t, 3>{31, 3, 2017}));
  EXPECT_EQ(threeInts("15/6", '/'), (std::array<std::int32_t, 3>{15, 6, 0}));
  EXPECT_EQ(threeInts("15//2017", '/'), (std::array<std::int32_t, 3>{15, 0, 2017}));
  EXPECT_EQ(threeInts("/3/", '/'), (std::array<std::int32_t, 3>{0, 3, 0}));
  EXPECT_EQ(threeInts("1/2/3/4", '/'), (std::array<std::int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(threeInts("9:30", ':'), (std::array<std::int32_t, 3>{9, 30, 0}));
  EXPECT_EQ(threeInts("", ':'), (std::array<std::int32_t, 3>{0, 0, 0}));
}

}  // namespace

// The fast readers against the stream reference (tests/unit/reader_differential.h).
namespace {

using namespace std::string_literals;

// Every reader of one field: the integer readers, the double reader and both splits.
Differences compareAllReaders(const std::string& text) {
  const std::string_view view(text.data(), text.size());
  Differences found;
  found.check("leadingInt", leadingInt(view), referenceLeadingInt(text));
  found.check("leadingIntInRange", leadingIntInRange(view), referenceLeadingIntInRange(text));
  found.checkBits("leadingDouble", leadingDouble(view), referenceLeadingDouble(text));
  found.check("threeInts '/'", threeInts(view, '/'), referenceThreeInts(text, '/'));
  found.check("threeInts ':'", threeInts(view, ':'), referenceThreeInts(text, ':'));
  return found;
}

// Inputs chosen for where a hand-written reader is most likely to drift from the stream: white
// space of each kind, signs, leading zeros, numbers cut short, words the stream does not read,
// values at and beyond the limits of int32 and double, subnormals, and bytes that are neither
// digits nor blanks.
// clang-format off
const std::string kHardFields[] = {
    // white space of each kind, and bytes that look like white space but are not
    "", " ", "\t", "\n", "\v", "\f", "\r", " \t\n\v\f\r42", "\v7", "\f7", "\r7", "\n-3",
    "\x85" "5", "\xa0" "5", "5\xa0", "\xff", "\x80" "1", "1\x80",
    // signs and leading zeros
    "+5", "-5", "+-5", "-+5", "++5", "--5", "+", "-", "- 5", "+ 5", "+.5", "-.5",
    "0", "-0", "+0", "00", "007", "08", "09", "-08", "0000000000000000000000000000012",
    "-0.0", "0.000", "-0e0", "0e999", "-0e-999",
    // exponents, complete and cut short
    "12.5e", "1e", "1e+", "1e-", "1E", "1e+-5", "1e-+5", "1ee5", "1e5e3", "1e5.3", "1.5.3",
    "1e+5", "1E-5", "1e05", "1e0005", "1.e5", ".5e1", ".e5", "e5", "E5",
    // words and forms the stream does not read as numbers
    "inf", "-inf", "+inf", "INF", "infinity", "nan", "-nan", "NAN", "nan(0x1)", ".", "-.", "+.",
    "..5", ".5", "5.", "-5.", "5..", "0x1A", "0X1A", "0x", "-0x1A", "0b101", "1,5", "1 5",
    // the range of double: overflow, underflow, subnormals and the rounding at both ends
    "1e999", "-1e999", "1e309", "1e308", "-1e308", "1e-999", "-1e-999", "1e-310", "-1e-310",
    "4.9e-324", "-4.9e-324", "2e-324", "3e-324", "2.4703282292062327e-324",
    "2.4703282292062328e-324", "2.2250738585072014e-308", "2.2250738585072011e-308",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
    "1.797693134862315807937289714053e308", "1.797693134862315807937289714054e308",
    "1e99999999999999999999", "1e-99999999999999999999", "0.1", "0.3", "12146.25",
    "9007199254740993", "9007199254740992.5", "2.5000000000000000000000000000000000001",
    "0.30000000000000001665334536937734810635447502136230468750000000000000001",
    // digit strings longer than any limit
    std::string(400, '9'), "-" + std::string(400, '9'), "0." + std::string(400, '0') + "1",
    "1" + std::string(320, '0'), "1" + std::string(308, '0'), "0." + std::string(330, '0') + "5",
    std::string(500, '0') + "1", "1" + std::string(400, '0') + "e-400",
    // the limits of int32 and of the wider types the stream reads through
    "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
    "4294967297", "-4294967296", "9223372036854775807", "9223372036854775808",
    "-9223372036854775808", "-9223372036854775809", "18446744073709551615",
    "18446744073709551616", "99999999999999999999", "-99999999999999999999",
    // text after numbers, separators, and NUL bytes inside
    "12abc", "12.5abc", "3.9", "31/03/2017", "9:30:00", "/3/", "//", "::", "1/2/3/4", "1:2:3:4",
    " 31 / 03 / 2017", "31/03/2017\r", "12\r", "12.5\r\n", "7,", "-7/+8/9", "2147483648/1/1",
    "1\0" "2"s, "\0" "12"s, "12\0"s, "1.5\0" "e3"s, "1e\0" "3"s, "/\0" "5/6"s, "-\0" "5"s,
};
// clang-format on

TEST(NumericTextDifferential, HardFieldsAgreeWithTheStreamReference) {
  MismatchLog log;
  for (const std::string& text : kHardFields) log.record(text, compareAllReaders(text));
}

TEST(NumericTextDifferential, IntegerReadersAgreeOnGeneratedFields) {
  TextMaker maker(20170331);
  MismatchLog log;
  for (std::size_t i = differentialCaseCount(); i > 0; --i) {
    const std::string text = maker.field();
    const std::string_view view(text.data(), text.size());
    Differences found;
    found.check("leadingInt", leadingInt(view), referenceLeadingInt(text));
    found.check("leadingIntInRange", leadingIntInRange(view), referenceLeadingIntInRange(text));
    log.record(text, found);
  }
}

TEST(NumericTextDifferential, DoubleReaderAgreesOnGeneratedFields) {
  TextMaker maker(930);
  MismatchLog log;
  for (std::size_t i = differentialCaseCount(); i > 0; --i) {
    const std::string text = maker.field();
    Differences found;
    found.checkBits("leadingDouble", leadingDouble(std::string_view(text.data(), text.size())),
                    referenceLeadingDouble(text));
    log.record(text, found);
  }
}

// Each input holds up to four fields and is split two ways; a quarter as many inputs as the field
// tests keeps the running times alike.
TEST(NumericTextDifferential, ThreeIntsAgreesOnGeneratedSeparatedFields) {
  TextMaker maker(310317);
  MismatchLog log;
  for (std::size_t i = differentialCaseCount() / 4; i > 0; --i) {
    const std::string text = maker.separatedFields();
    const std::string_view view(text.data(), text.size());
    Differences found;
    found.check("threeInts '/'", threeInts(view, '/'), referenceThreeInts(text, '/'));
    found.check("threeInts ':'", threeInts(view, ':'), referenceThreeInts(text, ':'));
    log.record(text, found);
  }
}

TEST(NumericTextDeathTest, DecimalTooLongForTheShortPathBreaksTheRequirement) {
  EXPECT_REQUIRES_BROKEN(shortDecimal(1'000'000'000'000'000, 0));  // sixteen digits
  EXPECT_REQUIRES_BROKEN(shortDecimal(1'000'000'000'000'000'000, 0));
  EXPECT_REQUIRES_BROKEN(shortDecimal(1, kShortDecimalDecimals + 1));
  EXPECT_REQUIRES_BROKEN(shortDecimal(1, -1));
}

}  // namespace
