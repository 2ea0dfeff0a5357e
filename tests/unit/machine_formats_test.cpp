// The pieces every machine format is made of: strings that always parse as JSON, fields that
// survive csv and tsv, and dates, times and numbers for programs.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "format/delimited_writer.h"
#include "format/json_writer.h"
#include "format/number_memo.h"
#include "model/date.h"
#include "model/number_format.h"
#include "model/time_of_day.h"

namespace {

// Gives `write` an Output whose sink appends each piece to a string. finish() has to run before
// the string is returned, because the Output may still be holding buffered text. The sink refers
// to `text`, so `text` is declared first and outlives the Output.
template <typename Write>
std::string collected(Write write) {
  std::string text;
  Output out([&text](std::string_view piece) {
    text += piece;
    return true;
  });
  write(out);
  out.finish();
  return text;
}

// The result includes the surrounding quotes, which makes it a complete JSON document that a
// parser accepts by itself.
std::string jsonString(std::string_view value) {
  return collected([&](Output& out) { writeJsonString(out, value); });
}

TEST(JsonString, ValidUtf8AndEveryControlCharacterReadBackUnchanged) {
  std::string everyAscii;
  // The count is an int that starts at 0, so the text holds an embedded NUL as well as the quote,
  // the backslash and DEL.
  for (int c = 0; c < 0x80; ++c) everyAscii += static_cast<char>(c);
  for (const std::string& text :
       {everyAscii, std::string("ÄÖü € 𝄞 \xEF\xBF\xBF"), std::string("a\"b\\c/d")}) {
    EXPECT_EQ(nlohmann::json::parse(jsonString(text)).get<std::string>(), text);
  }
}

TEST(JsonString, InvalidBytesAreEscapedSoTheDocumentAlwaysParses) {
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"\xFF", "\\u00ff"},
      {"a\x80z", "a\\u0080z"},           // a stray continuation byte
      {"\xC0\xAF", "\\u00c0\\u00af"},    // an overlong "/"
      {"\xED\xA0\x80", "\\u00ed\\u00a0\\u0080"},  // a surrogate
      {"\xF4\x90\x80\x80", "\\u00f4\\u0090\\u0080\\u0080"},  // past U+10FFFF
      {"\xE2\x82", "\\u00e2\\u0082"},    // cut short
  };
  for (const auto& row : cases) {
    EXPECT_EQ(jsonString(row.bytes), "\"" + row.expected + "\"") << row.expected;
  }
  // Random bytes: every string must parse, whatever it holds.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    // The length may be 0, so the empty string is among the inputs.
    std::string bytes(random() % 12, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 256);
    const std::string text = jsonString(bytes);
    EXPECT_NO_THROW(nlohmann::json::parse(text)) << text;
  }
}

TEST(JsonWriter, PutsTheCommasAndNullsWhatJsonCannotHold) {
  const std::string text = collected([](Output& out) {
    JsonWriter json(out);
    json.beginObject().key("a").beginArray().number(1.5).number(-0.0).null().endArray();
    json.key("b").number(std::numeric_limits<double>::infinity()).key("c").beginObject();
    json.endObject().key("d").boolean(false).endObject().endDocument();
  });
  // Commas go between the array's values and between the object's keys, but not after a key or an
  // opening bracket. Infinity has no JSON form and becomes null, -0.0 keeps its sign, and
  // endDocument() adds the newline.
  EXPECT_EQ(text, "{\"a\":[1.5,-0.0,null],\"b\":null,\"c\":{},\"d\":false}\n");
}

// Csv wraps a field in quotes when it holds a comma, quote or line break, and doubles the quotes
// inside. Tsv never quotes: it writes tab, line breaks and backslash as backslash escapes. The
// backslash itself must be doubled, or a literal backslash followed by n would read as an escaped
// newline.
TEST(DelimitedWriter, CsvQuotesWhatWouldSplitAFieldAndTsvEscapesIt) {
  const struct {
    std::string field;
    std::string csv;
    std::string tsv;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"a,b", "\"a,b\"", "a,b"},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
      {"two\nlines\r", "\"two\nlines\r\"", "two\\nlines\\r"},
      {"tab\there", "tab\there", "tab\\there"},
      {"back\\slash", "back\\slash", "back\\\\slash"},
      {"", "", ""},
  };
  for (const auto& row : cases) {
    for (const Format format : {Format::csv, Format::tsv}) {
      const std::string text = collected([&](Output& out) {
        DelimitedWriter rows(out, format);
        // The integer after the field brings out the separator, so even an empty field shows up,
        // as ",1" in csv.
        rows.text(row.field).integer(1).endRow();
      });
      const std::string& expected = format == Format::csv ? row.csv : row.tsv;
      EXPECT_EQ(text, expected + (format == Format::csv ? ",1\n" : "\t1\n")) << row.field;
    }
  }
}

// Day and month take one or two digits and the year exactly four, with no sign or space around
// them. The day must exist in that month: 29/2/2000 is taken because 2000 divides by 400, while
// 1900 divides by 100 only and is refused.
TEST(CalendarDate, OnlyRealDatesWrittenDayMonthYearAreTaken) {
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"6/3/2017", true},     {"06/03/2017", true},   {"29/2/2024", true},
      {"31/12/9999", true},   {"2024-01-02", false},  {"abc", false},
      {"2/1", false},         {"31/2/2024", false},   {"29/2/2023", false},
      {"29/2/1900", false},   {"29/2/2000", true},    {"1/13/2017", false},
      {"", false},            {"0/1/2017", false},    {"1/1/17", false},
      {"001/1/2017", false},  {"1/1/20170", false},   {" 1/1/2017", false},
      {"1/1/2017 ", false},   {"+1/1/2017", false},   {"1/1/0000", false},
  };
  for (const auto& row : cases) {
    const std::optional<Date> date = Date::fromCalendarText(row.text);
    EXPECT_EQ(date.has_value(), row.taken) << "'" << row.text << "'";
    // Only accepted texts are compared with the Date constructor; for refused ones the test asks
    // nothing of it.
    if (date) {
      EXPECT_EQ(*date, Date(row.text)) << row.text;  // the menu's reading agrees
    }
  }
}

TEST(IsoText, RealDatesAndTimesAreIsoAndOthersKeepTheirStoredText) {
  const auto iso = [](const auto& value) {
    char text[64];
    // The writer's result bounds the string, so the buffer needs no terminating NUL.
    return std::string(text, value.writeIsoTo(text));
  };
  EXPECT_EQ(iso(Date(6, 3, 2017)), "2017-03-06");
  // The year is padded, not completed: 17 stays the year 17 and does not become 2017.
  EXPECT_EQ(iso(Date(1, 1, 17)), "0017-01-01");
  EXPECT_EQ(iso(Date(0, 0, 0)), "0/0/0");
  EXPECT_EQ(iso(Date(31, 2, 2017)), "31/2/2017");
  EXPECT_EQ(iso(Date(-1, 3, 2017)), "-1/3/2017");
  // The last argument is true for AM. Hour 12 AM becomes 00, 12 PM stays 12, and other PM hours
  // gain 12, so 1:05:09 PM gives 13:05:09. Hours 0 and 13 do not exist on a 12-hour clock, so
  // those times keep their unpadded text with AM or PM, as does minute 60.
  EXPECT_EQ(iso(Time(12, 30, 5, true)), "00:30:05");
  EXPECT_EQ(iso(Time(12, 15, 0, false)), "12:15:00");
  EXPECT_EQ(iso(Time(1, 5, 9, false)), "13:05:09");
  EXPECT_EQ(iso(Time(11, 59, 59, true)), "11:59:59");
  EXPECT_EQ(iso(Time(13, 0, 0, false)), "13:0:0 PM");
  EXPECT_EQ(iso(Time(0, 10, 0, true)), "0:10:0 AM");
  EXPECT_EQ(iso(Time(9, 60, 0, true)), "9:60:0 AM");
}

TEST(ShortestNumber, ReadsBackToTheSameDouble) {
  const double values[] = {0.0, -0.0, 1234567.891, 1e308, -1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(), 0.1 + 0.2, 23.4};
  for (const double value : values) {
    char text[kMaxNumberLength];
    const std::string written(text, writeShortestNumber(text, value));
    EXPECT_EQ(std::strtod(written.c_str(), nullptr), value) << written;
    // -0.0 == 0.0 holds, so the comparison above would miss a lost minus sign; the sign bit is
    // compared separately.
    EXPECT_EQ(std::signbit(std::strtod(written.c_str(), nullptr)), std::signbit(value));
  }
  char text[kMaxNumberLength];
  // Reading back alone would also accept surplus digits or an exponent, so one value is pinned to
  // its exact text.
  EXPECT_EQ(std::string(text, writeShortestNumber(text, 1234567.891)), "1234567.891");
}

}  // namespace

namespace {

// With a buffer of 8 bytes, both the 20-byte write and the 30-byte room() request exceed it. The
// short "abc" before them must still come out first.
TEST(Output, PiecesLargerThanTheBufferArriveWholeAndInOrder) {
  std::string text;
  Output out(
      [&text](std::string_view piece) {
        text += piece;
        return true;
      },
      8);
  out.write("abc");
  out.write(std::string(20, 'x'));
  char* at = out.room(30);
  for (int i = 0; i < 30; ++i) *at++ = 'y';
  // advance() takes the pointer just past the last byte written, so the 30 bytes have to be filled
  // in before this call.
  out.advance(at);
  out.put('z');
  EXPECT_TRUE(out.finish());
  EXPECT_EQ(text, "abc" + std::string(20, 'x') + std::string(30, 'y') + "z");
}

TEST(Output, AFailedPieceFailsTheOutputAndNothingMoreIsHandedOn) {
  int pieces = 0;
  Output out(
      [&pieces](std::string_view) {
        ++pieces;
        return false;
      },
      4);
  // Six bytes do not fit the buffer of four, so a piece must reach the sink, which refuses it. The
  // later write and finish() must not call the sink again, which keeps the count at 1.
  out.write("abcdef");
  out.write("ghijkl");
  EXPECT_FALSE(out.finish());
  EXPECT_EQ(pieces, 1);
}

}  // namespace

namespace {

// The memo must give exactly what the writer gives, for values met again, values that share a
// slot, and values it has never seen.
TEST(NumberMemo, GivesWhatTheWriterGivesForEveryValueSeenAgainOrNot) {
  // One memo serves all the rounds, so its slots fill up and are contested as the test goes on.
  NumberMemo memo;
  std::mt19937_64 random(99);
  std::vector<double> recurring;
  // These are multiples of 0.001 from 0 to 99.999, drawn often enough over 200000 rounds to be met
  // again.
  for (int i = 0; i < 6000; ++i) recurring.push_back(static_cast<double>(random() % 100000) / 1000);
  // -0.0 compares equal to 0.0 but is written differently, so a memo that matched values with ==
  // alone could return the wrong text.
  recurring.push_back(-0.0);
  recurring.push_back(std::numeric_limits<double>::denorm_min());
  recurring.push_back(-std::numeric_limits<double>::max());
  for (int round = 0; round < 200000; ++round) {
    double value = recurring[random() % recurring.size()];
    if (round % 7 == 0) value = static_cast<double>(random()) / 3.0;  // seldom seen again
    char quick[kMaxNumberLength];
    char direct[kMaxNumberLength];
    const std::string memoText(quick, memo.write(quick, value, writeShortestNumber));
    const std::string directText(direct, writeShortestNumber(direct, value));
    // ASSERT stops at the first mismatch, and the round number with the fixed seed is enough to
    // reproduce it.
    ASSERT_EQ(memoText, directText) << round;
  }
}

}  // namespace
