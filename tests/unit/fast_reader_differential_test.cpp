// The in-place readers of numbers and sales lines against the stream-based reference they
// replace: a table of hard inputs, then generated fields and lines from a fixed seed. Every
// integer must be equal and every double must have the same bit pattern, so that -0 and 0, or two
// neighbouring doubles, are told apart.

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
#include <string_view>
#include <utility>

#include "model/numeric_text.h"
#include "model/transaction.h"
#include "tests/unit/failure_text.h"
#include "tests/unit/stream_reference.h"

namespace {

using namespace std::string_literals;

std::string shown(std::int32_t value) { return std::to_string(value); }

std::string shown(bool value) { return value ? "true" : "false"; }

std::string shown(double value) {
  std::ostringstream out;
  char bits[24];
  std::snprintf(bits, sizeof bits, "0x%016llx", static_cast<unsigned long long>(bitsOf(value)));
  out << std::hexfloat << value << " (" << std::defaultfloat << value << ", bits " << bits << ")";
  return out.str();
}

std::string shown(std::optional<std::int32_t> value) {
  return value ? std::to_string(*value) : "nothing";
}

std::string shown(const std::array<std::int32_t, 3>& values) {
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

Differences compareSalesLine(const std::string& line) {
  const Transaction fast{std::string_view(line.data(), line.size())};
  const ReferenceSalesLine reference = referenceSalesLine(line);
  Differences found;
  found.check("day", fast.getDate().getDay(), reference.day);
  found.check("month", fast.getDate().getMonth(), reference.month);
  found.check("year", fast.getDate().getYear(), reference.year);
  found.check("hour", fast.getTime().getHour(), reference.hour);
  found.check("minute", fast.getTime().getMinute(), reference.minute);
  found.check("second", fast.getTime().getSecond(), reference.second);
  found.check("isAM", fast.getTime().getIsAM(), reference.isAM);
  found.checkBits("price", fast.getPrice(), reference.price);
  found.checkBits("volume", fast.getVolume(), reference.volume);
  return found;
}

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

TEST(FastReaderDifferential, HardFieldsAgreeWithTheStreamReference) {
  MismatchLog log;
  for (const std::string& text : kHardFields) log.record(text, compareAllReaders(text));
}

// Lines that split differently at commas and blanks: CRs where files from other systems put them,
// half-day words that are nearly "AM", missing and empty fields, numbers at the limits, NUL bytes
// and multi-byte characters inside words.
// clang-format off
const std::string kHardLines[] = {
    // the half of the day and the blanks around the words
    "31/03/2017 9:30:00 AM,12.5,1000", "31/03/2017 9:30:00 AM,12.5,1000\r",
    "31/03/2017 9:30:00 AM\r,12.5,1000", "31/03/2017 9:30:00 AM\r",
    "31/03/2017 9:30:00 PM,12.5,1000,extra", "31/03/2017 9:30:00 am,12.5,1000",
    "31/03/2017 9:30:00 AMX,12.5,1000", "31/03/2017 9:30:00 AM AM,12.5,1000",
    "31/03/2017\t9:30:00\tAM,12.5,1000", "31/03/2017\v9:30:00\fAM\n,12.5,1000",
    "  31/03/2017   9:30:00   AM   ,  12.5  ,  1000  ",
    // missing and empty fields
    "31/03/2017 9:30:00,12.5,1000", "31/03/2017,12.5,1000", "31/03/2017 9:30:00 AM,,",
    "31/03/2017 9:30:00 AM,", ",,,", ",12.5,1000", "", "\r",
    // numbers the stream clamps, rounds to zero or does not read
    "31/03/2017 9:30:00 AM,1e999,-1e999", "31/03/2017 9:30:00 AM,1e-999,-1e-999",
    "31/03/2017 9:30:00 AM,4.9e-324,2e-324", "31/03/2017 9:30:00 AM,-0,-0.0",
    "31/03/2017 9:30:00 AM,12.5e,1e+", "31/03/2017 9:30:00 AM,inf,nan",
    "31/03/2017 9:30:00 AM,0x1A,.", "2147483648/-2147483649/99999999999999999999 1:2:3 AM,1,2",
    // NUL bytes and multi-byte characters
    "31/03/2017 9:30:00 A\0M,1,2"s, "31/03/2017 9:30:00 AM\0,1,2"s, "31/03/2017\0 9:30:00 AM,1,2"s,
    "31/03/2017 9:30:00 AM,1\0" "2,3"s, "31/03/2017 9:30:00 AM,12.5,10\0" "00"s,
    "\xef\xbb\xbf" "31/03/2017 9:30:00 AM,12.5,1000", "31/03/2017 9:30:00 \xc2\xa0" "AM,12.5,1000",
    "31/03/2017 9:30:00 AM,\xa0" "12.5,1000",
};
// clang-format on

TEST(FastReaderDifferential, HardLinesAgreeWithTheStreamReference) {
  MismatchLog log;
  for (const std::string& line : kHardLines) log.record(line, compareSalesLine(line));
}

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

TEST(FastReaderDifferential, IntegerReadersAgreeOnGeneratedFields) {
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

TEST(FastReaderDifferential, DoubleReaderAgreesOnGeneratedFields) {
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
TEST(FastReaderDifferential, ThreeIntsAgreesOnGeneratedSeparatedFields) {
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

// A line holds eight numbers and three words; a quarter as many lines as the field tests read.
TEST(FastReaderDifferential, SalesLinesAgreeOnGeneratedLines) {
  TextMaker maker(1000);
  MismatchLog log;
  for (std::size_t i = differentialCaseCount() / 4; i > 0; --i) {
    const std::string line = maker.line();
    log.record(line, compareSalesLine(line));
  }
}

}  // namespace
