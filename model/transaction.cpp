#include "model/transaction.h"

#include "model/numeric_text.h"

namespace {

// The text up to the next `separator` (or the end), consumed together with the separator; empty
// once `rest` is used up.
std::string_view takeUntil(std::string_view& rest, char separator) {
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != separator) ++end;  // fields are short: no memchr
  const std::string_view piece = rest.substr(0, end);
  rest.remove_prefix(end == rest.size() ? end : end + 1);
  return piece;
}

// The next run of non-blank characters after any blanks; empty when none is left.
std::string_view takeWord(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && isClassicSpace(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !isClassicSpace(rest[end])) ++end;
  const std::string_view word = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return word;
}

// The value of the decimal digit `c`, or a number above 9 for any other character.
unsigned digitValue(char c) { return static_cast<unsigned char>(c) - static_cast<unsigned>('0'); }

// Reads the decimal digits at `at` (one to maxDigits of them) into `value`; false otherwise.
bool readDigits(const char*& at, const char* end, int maxDigits, std::uint32_t& value) {
  const char* digit = at;
  std::uint32_t number = 0;
  unsigned d = 0;
  while (digit != end && (d = digitValue(*digit)) <= 9) {
    number = number * 10 + d;  // wraps past 9 digits, which are refused below
    ++digit;
  }
  const auto count = digit - at;
  if (count == 0 || count > maxDigits) return false;
  at = digit;
  value = number;
  return true;
}

// Reads "digits[.digits]" at `at` with at most kShortDecimalDigits digits in all.
// Inlined: it runs twice a line, and the call cost as much as reading a short number.
[[gnu::always_inline]] inline bool readShortDecimal(const char*& at, const char* end,
                                                    double& value) {
  const char* digit = at;
  std::uint64_t digits = 0;
  unsigned d = 0;
  while (digit != end && (d = digitValue(*digit)) <= 9) {
    digits = digits * 10 + d;
    ++digit;
  }
  auto count = digit - at;
  int decimals = 0;
  if (digit != end && *digit == '.') {
    const char* fraction = ++digit;
    while (digit != end && (d = digitValue(*digit)) <= 9) {
      digits = digits * 10 + d;
      ++digit;
    }
    decimals = static_cast<int>(digit - fraction);
    count += decimals;
  }
  if (count == 0 || count > kShortDecimalDigits) return false;
  at = digit;
  // A whole number is exact as it is: no division by one.
  value = decimals == 0 ? static_cast<double>(digits) : shortDecimal(digits, decimals);
  return true;
}

bool take(const char*& at, const char* end, char expected) {
  if (at == end || *at != expected) return false;
  ++at;
  return true;
}

// Reads the two digits at `at` into `value`; false unless both are digits.
bool readTwoDigits(const char* at, std::uint32_t& value) {
  const unsigned tens = digitValue(at[0]);
  const unsigned ones = digitValue(at[1]);
  value = tens * 10 + ones;
  return tens <= 9 && ones <= 9;
}

// The stamp "dd/mm/yyyy h:mm:ss " (or with a two-digit hour) read by position, as sales files
// write it, without a loop per digit; false, with `at` unmoved, for any other shape, which the
// digit-by-digit reading then takes.
bool readFixedStamp(const char*& at, const char* end, std::uint32_t (&fields)[6]) {
  const char* p = at;
  if (end - p < 20 || p[2] != '/' || p[5] != '/' || p[10] != ' ') return false;
  std::uint32_t century = 0;
  std::uint32_t yearInCentury = 0;
  if (!readTwoDigits(p, fields[0]) || !readTwoDigits(p + 3, fields[1]) ||
      !readTwoDigits(p + 6, century) || !readTwoDigits(p + 8, yearInCentury)) {
    return false;
  }
  fields[2] = century * 100 + yearInCentury;
  p += 11;
  const int hourDigits = p[1] == ':' ? 1 : 2;
  if (hourDigits == 1) {
    fields[3] = digitValue(p[0]);
    if (fields[3] > 9) return false;
  } else if (p[2] != ':' || !readTwoDigits(p, fields[3])) {
    return false;
  }
  p += hourDigits + 1;
  if (end - p < 7 || p[2] != ':' || p[5] != ' ' || !readTwoDigits(p, fields[4]) ||
      !readTwoDigits(p + 3, fields[5])) {
    return false;
  }
  at = p + 6;
  return true;
}

// The stamp "d/m/y h:m:s " with one to nine digits a number, read digit by digit.
bool readStamp(const char*& at, const char* end, std::uint32_t (&fields)[6]) {
  if (readFixedStamp(at, end, fields)) return true;
  return readDigits(at, end, 9, fields[0]) && take(at, end, '/') &&
         readDigits(at, end, 9, fields[1]) && take(at, end, '/') &&
         readDigits(at, end, 9, fields[2]) && take(at, end, ' ') &&
         readDigits(at, end, 9, fields[3]) && take(at, end, ':') &&
         readDigits(at, end, 9, fields[4]) && take(at, end, ':') &&
         readDigits(at, end, 9, fields[5]) && take(at, end, ' ');
}

}  // namespace

bool Transaction::readCommonLine(std::string_view line) {
  // "d/m/y h:m:s AM,price,volume" with one blank between the words, unsigned numbers of a few
  // digits and no exponent: what nearly every line of a real sales file looks like. For such a
  // line every field reads to the same value as the general path below gives it.
  const char* at = line.data();
  const char* const end = at + line.size();
  std::uint32_t stamp[6];  // day, month, year, hour, minute, second
  if (!readStamp(at, end, stamp)) return false;
  if (end - at < 3 || (at[0] != 'A' && at[0] != 'P') || at[1] != 'M' || at[2] != ',') return false;
  const bool isAM = at[0] == 'A';
  at += 3;
  double priceValue = 0;
  double volumeValue = 0;
  if (!readShortDecimal(at, end, priceValue) || !take(at, end, ',') ||
      !readShortDecimal(at, end, volumeValue)) {
    return false;
  }
  // What follows the volume is ignored, unless it would have continued the number.
  if (at < end && (*at == 'e' || *at == 'E' || *at == '.' || digitValue(*at) <= 9)) {
    return false;
  }
  const auto asInt = [](std::uint32_t value) { return static_cast<std::int32_t>(value); };
  date = Date(asInt(stamp[0]), asInt(stamp[1]), asInt(stamp[2]));
  time = Time(asInt(stamp[3]), asInt(stamp[4]), asInt(stamp[5]), isAM);
  price = priceValue;
  volume = volumeValue;
  return true;
}

Date Transaction::dateOf(std::string_view line) {
  // "dd/mm/yyyy " by position, as sales files write it: a loader that passes over the lines of
  // days it does not keep reads this of every line, where the general reading cost more than
  // parsing the whole line. It reads as the general reading below does.
  std::uint32_t day = 0;
  std::uint32_t month = 0;
  std::uint32_t century = 0;
  std::uint32_t yearInCentury = 0;
  const char* p = line.data();
  if (line.size() > 10 && p[2] == '/' && p[5] == '/' && p[10] == ' ' && readTwoDigits(p, day) &&
      readTwoDigits(p + 3, month) && readTwoDigits(p + 6, century) &&
      readTwoDigits(p + 8, yearInCentury)) {
    const auto asInt = [](std::uint32_t value) { return static_cast<std::int32_t>(value); };
    return Date(asInt(day), asInt(month), asInt(century * 100 + yearInCentury));
  }
  std::string_view stamp = takeUntil(line, ',');
  return Date(takeWord(stamp));
}

namespace {

// The pieces of a sales line as the general reading sees them: the first field's first three
// words (and what follows them), then the price and volume fields.
struct SalesLineFields {
  std::string_view dateWord;
  std::string_view timeWord;
  std::string_view halfDayWord;
  std::string_view restOfStamp;
  std::string_view price;
  std::string_view volume;
  std::string_view afterVolume;  // past the `,` that ends the volume field, if one does
};

SalesLineFields splitSalesLine(std::string_view line) {
  SalesLineFields fields;
  std::string_view stamp = takeUntil(line, ',');
  fields.price = takeUntil(line, ',');
  fields.volume = takeUntil(line, ',');
  fields.afterVolume = line;
  fields.dateWord = takeWord(stamp);
  fields.timeWord = takeWord(stamp);
  fields.halfDayWord = takeWord(stamp);
  fields.restOfStamp = stamp;
  return fields;
}

}  // namespace

Transaction::Transaction(std::string_view line) {
  if (readCommonLine(line)) return;
  const SalesLineFields fields = splitSalesLine(line);
  date = Date(fields.dateWord);
  time = Time(fields.timeWord, fields.halfDayWord == "AM");
  price = leadingDouble(fields.price);
  volume = leadingDouble(fields.volume);
}

namespace {

// True iff `word` is exactly three whole integers joined by `separator`.
bool isThreeWholeInts(std::string_view word, char separator) {
  // takeUntil eats a separator at the very end too, so "1/2/3/" would pass the loop.
  if (!word.empty() && word.back() == separator) return false;
  for (int piece = 0; piece < 3; ++piece) {
    const std::string_view text = takeUntil(word, separator);
    if (!isWholeInt(text)) return false;
    if (piece < 2 && word.empty()) return false;  // a piece is missing
  }
  return word.empty();
}

// The reason a field meant for one number gives, or null when it holds one.
const char* numberReason(std::string_view field, const char* missing, const char* outOfRange,
                         const char* other) {
  std::string_view words = field;
  if (takeWord(words).empty()) return missing;
  switch (numberText(field)) {
    case NumberText::number:
      return nullptr;
    case NumberText::outOfRange:
      return outOfRange;
    case NumberText::other:
      break;
  }
  return other;
}

// True iff `word` is "am" in any case: a half-day meant as AM that the reading takes as PM.
bool isAmInAnotherCase(std::string_view word) {
  return word.size() == 2 && (word[0] == 'a' || word[0] == 'A') &&
         (word[1] == 'm' || word[1] == 'M');
}

}  // namespace

const char* Transaction::uncleanReason(std::string_view line) {
  SalesLineFields fields = splitSalesLine(line);
  if (fields.dateWord.empty()) return "missing date";
  if (!isThreeWholeInts(fields.dateWord, '/')) return "date is not three numbers";
  if (fields.timeWord.empty()) return "missing time";
  // Before the time's own check, so that "9:30:00AM" is told by what it lacks.
  if (fields.halfDayWord.empty()) return "no AM or PM";
  if (!isThreeWholeInts(fields.timeWord, ':')) return "time is not three numbers";
  if (fields.halfDayWord != "AM" && fields.halfDayWord != "PM") {
    return isAmInAnotherCase(fields.halfDayWord) ? "am is read as PM" : "not AM or PM";
  }
  if (!takeWord(fields.restOfStamp).empty()) return "extra words";
  if (const char* reason = numberReason(fields.price, "missing price", "price out of range",
                                        "price is not a number")) {
    return reason;
  }
  if (const char* reason = numberReason(fields.volume, "missing volume", "volume out of range",
                                        "volume is not a number")) {
    return reason;
  }
  // The reading stops at the volume's field, so "1,000" is a volume of 1: a thousands separator
  // is the usual cause. Blanks alone there change nothing.
  return takeWord(fields.afterVolume).empty() ? nullptr : "text after the volume";
}
