#include "model/transaction.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/order_checks.h"
#include "tests/unit/reader_differential.h"
#include "tests/unit/stream_reference.h"

namespace {

// `date` and `time` are the toString() forms of what was read, not pieces of `line`.
struct LineCase {
  const char* line;
  const char* date;
  const char* time;
  double price, volume;
};

TEST(Transaction, ParsesASalesLine) {
  // Commas split the line first, then blanks split its first field into date, time and half. Only
  // the exact word "AM" gives AM, so "am", "A.M." and a missing word all give PM, as does
  // "9:30:00AM", where the letters belong to the time word. Fields after the third are dropped, so
  // a volume written "1,000" is read as 1.
  const LineCase cases[] = {
      {"31/03/2017 9:30:00 AM,12.5,1000", "31/3/2017", "9:30:0 AM", 12.5, 1000},
      {"31/03/2017 9:30:00 AM,12.5,1000,extra,fields", "31/3/2017", "9:30:0 AM", 12.5, 1000},
      {"1/1/2020 9:01:00 AM,12.5,1,000", "1/1/2020", "9:1:0 AM", 12.5, 1},
      {"31/03/2017 9:30:00 am,12.5,1000", "31/3/2017", "9:30:0 PM", 12.5, 1000},
      {"31/03/2017 9:30:00 A.M.,1,2", "31/3/2017", "9:30:0 PM", 1, 2},
      {"31/03/2017 9:30:00AM,1,2", "31/3/2017", "9:30:0 PM", 1, 2},
      {"\t31/03/2017   10:00:00\tAM  extra , 7.25 , 30 \r", "31/3/2017", "10:0:0 AM", 7.25, 30},
      {"31/03/2017 9:30:00 AM", "31/3/2017", "9:30:0 AM", 0, 0},
      {"31/03/2017 9:30:00 AM,,5", "31/3/2017", "9:30:0 AM", 0, 5},
      {"31/03/2017 9:30:00 AM,abc,5", "31/3/2017", "9:30:0 AM", 0, 5},
      {"31/03/2017,1,2", "31/3/2017", "0:0:0 PM", 1, 2},
      {"", "0/0/0", "0:0:0 PM", 0, 0},
      {"   ", "0/0/0", "0:0:0 PM", 0, 0},
      {"1/1/2017 1:00:00 PM,1.5e6,1e-5", "1/1/2017", "1:0:0 PM", 1.5e6, 1e-5},
  };
  for (const LineCase& c : cases) {
    const Transaction trade{std::string(c.line)};
    EXPECT_EQ(trade.getDate().toString(), c.date) << c.line;
    EXPECT_EQ(trade.getTime().toString(), c.time) << c.line;
    // Prices and volumes are compared exactly, with no tolerance, so a reader that is off by one
    // rounding step fails.
    EXPECT_EQ(trade.getPrice(), c.price) << c.line;
    EXPECT_EQ(trade.getVolume(), c.volume) << c.line;
  }
}

TEST(Transaction, TotalValueIsPriceTimesVolume) {
  const Transaction trade("31/03/2017 9:30:00 AM,12.5,1000");
  EXPECT_EQ(trade.getTotalValue(), 12500.0);
  const Transaction odd("1/1/2017 1:00:00 PM,0.1,3");
  // The expected value is the product itself, because 0.1 * 3 in doubles is not the double 0.3.
  EXPECT_EQ(odd.getTotalValue(), 0.1 * 3);
}

TEST(Transaction, LinesEqualInAllFourFieldsMakeEqualTrades) {
  // Leading zeros, "12.50" and "1e3" change only the spelling, and the text after the volume takes
  // no part in equality.
  const Transaction a("31/03/2017 09:30:00 AM,12.5,1000,first");
  const Transaction b("31/3/2017 9:30:0 AM,12.50,1e3,second");
  expectEqualInOrder(a, b);
}

struct OrderCase {
  const char* earlier;
  const char* later;
};

TEST(Transaction, OrdersByDateThenTimeThenPriceThenVolume) {
  // In several rows a lower-ranked field points the other way, so comparing fields in the wrong
  // order would fail: 11 AM at price 9 still comes before 1 PM at price 1. The third row shows
  // that time uses the stored order, where 12:15 PM comes after 3:45 PM.
  const OrderCase cases[] = {
      {"31/12/2016 3:00:00 PM,1,1", "1/1/2017 9:00:00 AM,1,1"},
      {"1/1/2017 11:00:00 AM,9,9", "1/1/2017 1:00:00 PM,1,1"},
      {"1/1/2017 3:45:00 PM,1,1", "1/1/2017 12:15:00 PM,1,1"},
      {"1/1/2017 9:00:00 AM,1.5,99", "1/1/2017 9:00:00 AM,2,1"},
      {"1/1/2017 9:00:00 AM,2,10", "1/1/2017 9:00:00 AM,2,11"},
      {"1/1/2017 9:00:00 AM,-1,10", "1/1/2017 9:00:00 AM,0,10"},
  };
  for (const OrderCase& c : cases) {
    const Transaction earlier{std::string(c.earlier)};
    const Transaction later{std::string(c.later)};
    const std::string row = std::string(c.earlier) + " < " + c.later;
    expectStrictlyBefore(earlier, later, row);
  }
}

// What --check calls a line that does not read cleanly: one that still makes a trade, but out
// of fields that are not plain numbers and AM/PM.
TEST(Transaction, ReadsCleanlyOnlyWithWholeFields) {
  // Extra blanks, a final CR, signs and exponents are clean. Numbers that do not fit their type
  // are not, such as 1e999 for a double or 99999999999 for the seconds.
  const std::pair<const char*, bool> cases[] = {
      {"31/03/2017 9:30:00 AM,12.5,1000", true},
      {"  31/03/2017\t9:30:00  PM , 12.5 ,1000\r", true},
      {"31/03/2017 9:30:00 AM,12.5,1000,extra,fields", false},
      {"31/03/2017 9:30:00 AM,-1.5e3,+7", true},
      {"31/03/2017 9:30:00 am,12.5,1000", false},
      {"31/03/2017 9:30:00AM,12.5,1000", false},
      {"31/03/2017 9:30:00 AM extra,12.5,1000", false},
      {"31/03/2017 9:30 AM,12.5,1000", false},
      {"31/03/2017/ 9:30:00 AM,12.5,1000", false},
      {"31/03/2017 9:30:00: AM,12.5,1000", false},
      {"31/03/2017 9:30:00 AM,12.5x,1000", false},
      {"31/03/2017 9:30:00 AM,12.5,1e999", false},
      {"31/03/2017 9:30:00 AM,12.5", false},
      {"31/03/2017 9:30:99999999999 AM,12.5,1000", false},
      {"   ", false},
  };
  for (const auto& [line, clean] : cases) {
    // The quotes around the line make blank lines and outer spaces visible in the failure message.
    EXPECT_EQ(Transaction::readsCleanly(line), clean) << '"' << line << '"';
  }
}

// What --check says of each unclean line: the first field, left to right, that does not read.
TEST(Transaction, UncleanLineIsToldByItsFirstFaultyField) {
  // A null reason means clean. A missing half is told before the time is judged, so "9:30:00AM" is
  // "no AM or PM" and not a bad time. A blank field after the volume is still clean, but a second
  // comma there is not. 1.7976931348623157e308 is the largest double; the same number ending in
  // 159 is out of range.
  const std::pair<const char*, const char*> cases[] = {
      {"31/03/2017 9:30:00 AM,12.5,1000", nullptr},
      {"  31/03/2017\t9:30:00  PM , 12.5 ,1000\r", nullptr},
      {"31/03/2017 9:30:00 AM,-1.5e3,+7, \t", nullptr},
      {"31/03/2017 9:30:00 AM,1.7976931348623157e308,-1.7976931348623157e308", nullptr},
      {"", "missing date"},
      {"   ,12.5,1000", "missing date"},
      {"31/03 9:30:00 AM,12.5,1000", "date is not three numbers"},
      {"31/03/2017/ 9:30:00 AM,12.5,1000", "date is not three numbers"},
      {"31/O3/2017 9:30:00 AM,12.5,1000", "date is not three numbers"},
      {"31/03/2017,12.5,1000", "missing time"},
      {"31/03/2017 9:30:00AM,12.5,1000", "no AM or PM"},
      {"31/03/2017 9:30:00,12.5,1000", "no AM or PM"},
      {"31/03/2017 9:30 AM,12.5,1000", "time is not three numbers"},
      {"31/03/2017 9:30:00: AM,12.5,1000", "time is not three numbers"},
      {"31/03/2017 9:30:99999999999 AM,12.5,1000", "time is not three numbers"},
      {"31/03/2017 9:30:00 am,12.5,1000", "am is read as PM"},
      {"31/03/2017 9:30:00 Am,12.5,1000", "am is read as PM"},
      {"31/03/2017 9:30:00 pm,12.5,1000", "not AM or PM"},
      {"31/03/2017 9:30:00 A.M.,12.5,1000", "not AM or PM"},
      {"31/03/2017 9:30:00 AM extra,12.5,1000", "extra words"},
      {"31/03/2017 9:30:00 AM", "missing price"},
      {"31/03/2017 9:30:00 AM, ,1000", "missing price"},
      {"31/03/2017 9:30:00 AM,1e999,1000", "price out of range"},
      {"31/03/2017 9:30:00 AM,12.5x,1000", "price is not a number"},
      {"31/03/2017 9:30:00 AM,12 5,1000", "price is not a number"},
      {"31/03/2017 9:30:00 AM,12.5", "missing volume"},
      {"31/03/2017 9:30:00 AM,12.5,", "missing volume"},
      {"31/03/2017 9:30:00 AM,12.5,-1e999", "volume out of range"},
      {"31/03/2017 9:30:00 AM,12.5,many", "volume is not a number"},
      {"31/03/2017 9:30:00 AM,1.7976931348623159e308,1000", "price out of range"},
      {"1/1/2020 9:01:00 AM,12.5,1,000", "text after the volume"},
      {"31/03/2017 9:30:00 AM,-1.5e3,+7,extra,fields", "text after the volume"},
      {"31/03/2017 9:30:00 AM,12.5,1000,,", "text after the volume"},
      {"31/03/2017 9:30:00 am,12.5x,many", "am is read as PM"},  // the first fault is told
  };
  for (const auto& [line, reason] : cases) {
    const char* told = Transaction::uncleanReason(line);
    // Both sides become strings so that the texts are compared, not the pointers, and so that null
    // can be compared and printed as "clean".
    EXPECT_EQ(told == nullptr ? std::string("clean") : std::string(told),
              reason == nullptr ? std::string("clean") : std::string(reason))
        << '"' << line << '"';
    // Ties the two functions together: a line is clean exactly when no reason is given.
    EXPECT_EQ(Transaction::readsCleanly(line), reason == nullptr) << '"' << line << '"';
  }
}

}  // namespace

// The fast readers against the stream reference (tests/unit/reader_differential.h).
namespace {

using namespace std::string_literals;

Differences compareSalesLine(const std::string& line) {
  const Transaction fast{std::string_view(line.data(), line.size())};
  const ReferenceSalesLine reference = referenceSalesLine(line);
  Differences found;
  found.check("day", fast.getDate().getDay(), reference.day);
  found.check("month", fast.getDate().getMonth(), reference.month);
  found.check("year", fast.getDate().getYear(), reference.year);
  // The date read alone, as a load that passes over the days it does not keep reads it.
  const Date alone = Transaction::dateOf(std::string_view(line.data(), line.size()));
  found.check("date alone: day", alone.getDay(), reference.day);
  found.check("date alone: month", alone.getMonth(), reference.month);
  found.check("date alone: year", alone.getYear(), reference.year);
  found.check("hour", fast.getTime().getHour(), reference.hour);
  found.check("minute", fast.getTime().getMinute(), reference.minute);
  found.check("second", fast.getTime().getSecond(), reference.second);
  found.check("isAM", fast.getTime().getIsAM(), reference.isAM);
  found.checkBits("price", fast.getPrice(), reference.price);
  found.checkBits("volume", fast.getVolume(), reference.volume);
  return found;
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
    // dates near the shape of the sales files, which the date alone reads by position
    "31/03/2017 ,12.5,1000", "31/03/2017,9:30:00 AM", "3/03/2017 9:30:00 AM,1,2",
    "31/3/2017 9:30:00 AM,1,2", "31/03/20x7 9:30:00 AM,1,2", "31/03/201700 9:30:00 AM,1,2",
    "31-03-2017 9:30:00 AM,1,2", "31/03/2017",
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

TEST(TransactionDifferential, HardLinesAgreeWithTheStreamReference) {
  MismatchLog log;
  // The loop does not stop at a mismatch; each line goes to the one log with whatever differences
  // it has.
  for (const std::string& line : kHardLines) log.record(line, compareSalesLine(line));
}

// A line holds eight numbers and three words; a quarter as many lines as the field tests read.
TEST(TransactionDifferential, SalesLinesAgreeOnGeneratedLines) {
  TextMaker maker(1000);
  MismatchLog log;
  // The count is taken once, at the start. The division drops the remainder, so a count of 10
  // gives 2 lines, and a count below 4 compares nothing.
  for (std::size_t i = differentialCaseCount() / 4; i > 0; --i) {
    // Kept in a variable so that the line recorded is the very one compared.
    const std::string line = maker.line();
    log.record(line, compareSalesLine(line));
  }
}

}  // namespace
