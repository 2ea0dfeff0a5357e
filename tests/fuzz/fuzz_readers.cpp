// The in-place readers and the number writer against the stream conversions they replace, on
// whatever bytes the fuzzer makes. The whole input is read as a field by every number reader and
// as a sales line by the trade parser and by the clean-line check; its first 8 bytes, as a double,
// go to the number writer, and its first 4, as an integer, to the integer writer. Integers must be
// equal and doubles must have the same bit pattern, so -0 and 0 are told apart. Any difference
// aborts with the input and both answers shown.

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "format/number_format.h"
#include "model/numeric_text.h"
#include "model/transaction.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/unit/stream_reference.h"

namespace {

std::string shown(std::int32_t value) { return std::to_string(value); }
std::string shown(bool value) { return value ? "true" : "false"; }
std::string shown(const std::string& value) { return escaped(value); }
std::string shown(std::optional<std::int32_t> value) {
  return value ? std::to_string(*value) : "nothing";
}
std::string shown(const std::array<std::int32_t, 3>& values) {
  return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," +
         std::to_string(values[2]);
}
std::string shownDouble(double value) {
  char text[96];
  std::snprintf(text, sizeof text, "%a (%.17g, bits 0x%016llx)", value, value,
                static_cast<unsigned long long>(bitsOf(value)));
  return text;
}

// Aborts when the fast answer and the reference answer differ.
class Comparison {
 public:
  explicit Comparison(std::string_view input) : input(input) {}

  template <typename Value>
  void check(const char* what, const Value& fast, const Value& reference) const {
    if (!(fast == reference)) fail(what, shown(fast), shown(reference));
  }
  void checkBits(const char* what, double fast, double reference) const {
    if (bitsOf(fast) != bitsOf(reference)) fail(what, shownDouble(fast), shownDouble(reference));
  }

 private:
  [[noreturn]] void fail(const char* what, const std::string& fast,
                         const std::string& reference) const {
    failWith("fuzz_readers",
             std::string(what) + " differs: fast " + fast + ", reference " + reference, input);
  }
  std::string_view input;
};

// True iff the stream reads one 32-bit integer from `piece` and nothing else: an optional sign and
// digits, as a whole word (no blank before it) that the extraction uses up completely.
bool streamReadsWholeInt(const std::string& piece) {
  if (piece.empty() || std::isspace(piece.front(), std::locale::classic())) return false;
  std::istringstream stream(piece);
  stream.imbue(std::locale::classic());
  std::int32_t value = 0;
  if (!(stream >> value)) return false;
  return stream.peek() == std::char_traits<char>::eof();
}

// True iff `word` is exactly three pieces that are whole integers, with exactly two separators
// between them: "1/2/3", never "1/2" or "1/2/3/".
bool streamReadsThreeWholeInts(const std::string& word, char separator) {
  std::istringstream stream(word);
  std::string piece;
  int pieces = 0;
  while (std::getline(stream, piece, separator)) {
    if (++pieces > 3 || !streamReadsWholeInt(piece)) return false;
  }
  const bool endsWithSeparator = !word.empty() && word.back() == separator;
  return pieces == 3 && !endsWithSeparator;
}

// True iff the stream reads one number from `field` with only blanks around it, and the number is
// in range: an overflow leaves the largest double behind, so that value counts as out of range.
bool streamReadsWholeNumber(const std::string& field) {
  std::istringstream stream(field);
  stream.imbue(std::locale::classic());
  double value = 0;
  if (!(stream >> value)) return false;
  stream >> std::ws;
  return stream.peek() == std::char_traits<char>::eof() && std::fabs(value) < DBL_MAX;
}

// The stream-built meaning of a clean sales line: the three fields before the first, second and
// third comma (getline on ','), the first of them exactly three words (`>>`), a date and a time of
// three whole integers each, "AM" or "PM", and a price and a volume that read whole and in range.
bool referenceReadsCleanly(const std::string& line) {
  const ReferenceSalesFields fields = referenceSalesFields(line);
  if (fields.halfDayWord.empty() || fields.moreWords || fields.wordAfterVolume) return false;
  return streamReadsThreeWholeInts(fields.dateWord, '/') &&
         streamReadsThreeWholeInts(fields.timeWord, ':') &&
         (fields.halfDayWord == "AM" || fields.halfDayWord == "PM") &&
         streamReadsWholeNumber(fields.price) && streamReadsWholeNumber(fields.volume);
}

std::string streamInteger(std::int32_t value) {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << value;
  return stream.str();
}

void compareNumberReaders(const Comparison& compare, const std::string& text) {
  const std::string_view view(text);
  compare.check("leadingInt", leadingInt(view), referenceLeadingInt(text));
  compare.check("leadingIntInRange", leadingIntInRange(view), referenceLeadingIntInRange(text));
  compare.checkBits("leadingDouble", leadingDouble(view), referenceLeadingDouble(text));
  compare.check("threeInts '/'", threeInts(view, '/'), referenceThreeInts(text, '/'));
  compare.check("threeInts ':'", threeInts(view, ':'), referenceThreeInts(text, ':'));
}

void compareSalesLine(const Comparison& compare, const std::string& line) {
  const Transaction fast{std::string_view(line)};
  const ReferenceSalesLine reference = referenceSalesLine(line);
  compare.check("day", fast.getDate().getDay(), reference.day);
  compare.check("month", fast.getDate().getMonth(), reference.month);
  compare.check("year", fast.getDate().getYear(), reference.year);
  compare.check("hour", fast.getTime().getHour(), reference.hour);
  compare.check("minute", fast.getTime().getMinute(), reference.minute);
  compare.check("second", fast.getTime().getSecond(), reference.second);
  compare.check("isAM", fast.getTime().getIsAM(), reference.isAM);
  compare.checkBits("price", fast.getPrice(), reference.price);
  compare.checkBits("volume", fast.getVolume(), reference.volume);
  compare.check("readsCleanly", Transaction::readsCleanly(line), referenceReadsCleanly(line));
}

void compareWriters(const Comparison& compare, const std::uint8_t* data, std::size_t size) {
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    compare.check("formatNumber", formatNumber(value), referenceFormat(value));
    char buffer[kMaxNumberLength];
    const std::string written(buffer, writeNumber(buffer, value));
    compare.check("writeNumber", written, referenceFormat(value));
  }
  if (size >= sizeof(std::int32_t)) {
    std::int32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    std::string text = "x";  // appendInteger appends: what is there must stay
    appendInteger(text, value);
    compare.check("appendInteger", text, "x" + streamInteger(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Comparison compare(text);
  compareNumberReaders(compare, text);
  compareSalesLine(compare, text);
  compareWriters(compare, data, size);
  return 0;
}
