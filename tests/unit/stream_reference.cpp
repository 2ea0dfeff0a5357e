/*
 * Converts text to numbers, and numbers to text, with standard streams, as the yardstick for tests
 * of faster code. Single numbers go through extract; a sales line is first cut into text fields,
 * then its date and time are split in three and each piece is read as a number. Malformed input
 * raises no error: missing pieces end up as 0 or empty text.
 */
#include "tests/unit/stream_reference.h"

#include <cstdlib>
#include <iterator>
#include <locale>
#include <sstream>

namespace {

// The stream is imbued with the classic locale so that no global locale can change what a digit
// or a decimal point is. On failure the stream stores 0 or the nearest limit in `value`.
template <typename Number>
bool extract(const std::string& text, Number& value) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  // Needed for empty or blank text: the stream then fails before it reaches the number and leaves
  // `value` untouched.
  value = 0;
  return static_cast<bool>(stream >> value);
}

}  // namespace

// The result of extract is ignored on purpose: "12abc" gives 12, "abc" gives 0 and "99999999999"
// gives 2147483647.
std::int32_t referenceLeadingInt(const std::string& text) {
  std::int32_t value = 0;
  extract(text, value);
  return value;
}

// "12abc" still gives 12, as extraction stops at the first character that does not fit;
// "99999999999" gives nothing.
std::optional<std::int32_t> referenceLeadingIntInRange(const std::string& text) {
  std::int32_t value = 0;
  if (!extract(text, value)) return std::nullopt;
  return value;
}

double referenceLeadingDouble(const std::string& text) {
  double value = 0;
  extract(text, value);
  return value;
}

std::array<std::int32_t, 3> referenceThreeInts(const std::string& text, char separator) {
  std::array<std::int32_t, 3> values{};
  std::string::size_type start = 0;
  for (std::int32_t& value : values) {
    // After a last piece without separator, `start` is one past the end, where substr would throw.
    // "5/3" thus gives 5, 3, 0. A `start` equal to the size is an empty piece and reads as 0.
    if (start > text.size()) break;
    std::string::size_type end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    value = referenceLeadingInt(text.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

ReferenceSalesFields referenceSalesFields(const std::string& line) {
  ReferenceSalesFields fields;
  std::istringstream stream(line);
  std::string stamp;
  std::getline(stream, stamp, ',');
  std::getline(stream, fields.price, ',');
  std::getline(stream, fields.volume, ',');
  // Takes the rest of the line raw, further commas included; a line ending right after the
  // volume's comma leaves nothing, so wordAfterVolume stays false.
  std::istringstream rest(std::string(std::istreambuf_iterator<char>(stream), {}));
  rest.imbue(std::locale::classic());
  std::string word;
  fields.wordAfterVolume = static_cast<bool>(rest >> word);

  std::istringstream words(stamp);
  words.imbue(std::locale::classic());
  // With fewer than three words the remaining fields stay empty, and the failed stream makes the
  // fourth read false too.
  words >> fields.dateWord >> fields.timeWord >> fields.halfDayWord;
  std::string extraWord;
  fields.moreWords = static_cast<bool>(words >> extraWord);
  return fields;
}

ReferenceSalesLine referenceSalesLine(const std::string& line) {
  const ReferenceSalesFields fields = referenceSalesFields(line);
  const std::string& dateWord = fields.dateWord;
  const std::string& timeWord = fields.timeWord;
  const std::string& halfDayWord = fields.halfDayWord;

  ReferenceSalesLine parsed;
  const std::array<std::int32_t, 3> date = referenceThreeInts(dateWord, '/');
  parsed.day = date[0];
  parsed.month = date[1];
  parsed.year = date[2];
  const std::array<std::int32_t, 3> time = referenceThreeInts(timeWord, ':');
  parsed.hour = time[0];
  parsed.minute = time[1];
  parsed.second = time[2];
  // An exact match: "am", "PM" and a missing word all give false.
  parsed.isAM = halfDayWord == "AM";
  parsed.price = referenceLeadingDouble(fields.price);
  parsed.volume = referenceLeadingDouble(fields.volume);
  return parsed;
}

// Default formatting keeps six significant digits, so 1234567.891 becomes "1.23457e+06".
std::string referenceFormat(double value) {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << value;
  return stream.str();
}

std::size_t differentialCaseCount() {
#ifdef STOCKMARKET_DIFFERENTIAL_DEFAULT_CASES
  std::size_t cases = STOCKMARKET_DIFFERENTIAL_DEFAULT_CASES;
#else
  std::size_t cases = 1000000;
#endif
  if (const char* text = std::getenv("STOCKMARKET_DIFFERENTIAL_CASES")) {
    // Text without a number reads as 0, which keeps the default count just as an unset variable
    // does.
    const unsigned long long asked = std::strtoull(text, nullptr, 10);
    if (asked > 0) cases = static_cast<std::size_t>(asked);
  }
  return cases;
}
