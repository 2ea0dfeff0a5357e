#pragma once

// The stream-based conversions the fast readers and the number writer must agree with, byte for
// byte and bit for bit. They are the definitions the market's number reading is built on: formatted
// extraction (`>>`) from a fresh string stream in the classic locale for every number, getline on
// ',' and `>>` of three words for a sales line, and a default-formatted output stream for every
// number written. They build several streams per call, which is why the program does not use them;
// the tests keep them to compare against.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// `>>` into a 32-bit int; what the stream leaves behind on failure (0 or the nearest limit).
std::int32_t referenceLeadingInt(const std::string& text);

// `>>` into a 32-bit int, nothing when the extraction fails.
std::optional<std::int32_t> referenceLeadingIntInRange(const std::string& text);

// `>>` into a double; what the stream leaves behind on failure (0 or the largest finite double).
double referenceLeadingDouble(const std::string& text);

// referenceLeadingInt of each of the three pieces of `text` split at `separator`.
std::array<std::int32_t, 3> referenceThreeInts(const std::string& text, char separator);

// The text fields of one sales line as the stream-based line parser cut them: three getline
// calls on ',', then the words of the first field read with `>>`.
struct ReferenceSalesFields {
  std::string dateWord;
  std::string timeWord;
  std::string halfDayWord;
  bool moreWords = false;  // the first field holds a fourth word
  std::string price;
  std::string volume;
  bool wordAfterVolume = false;  // what follows the volume's field holds more than blanks
};

ReferenceSalesFields referenceSalesFields(const std::string& line);

// The fields of one sales line as the stream-based line parser read them.
struct ReferenceSalesLine {
  std::int32_t day = 0;
  std::int32_t month = 0;
  std::int32_t year = 0;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  bool isAM = false;
  double price = 0.0;
  double volume = 0.0;
};

// "date time half-day,price,volume": three getline calls on ',', then three words of the first
// field read with `>>`, the date and time split with referenceThreeInts.
ReferenceSalesLine referenceSalesLine(const std::string& line);

// `<<` of `value` into a fresh output stream with default formatting in the classic locale.
std::string referenceFormat(double value);

// How many generated inputs each randomized comparison with these references makes: 1000000, or
// fewer in a build with sanitizers, where every stream costs many times more. The environment
// variable STOCKMARKET_DIFFERENTIAL_CASES, when set to a positive count, overrides it for a longer
// run (`make check-differential`).
std::size_t differentialCaseCount();
