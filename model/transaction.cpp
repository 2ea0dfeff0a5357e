#include "model/transaction.h"

#include "model/numeric_text.h"

Transaction::Transaction(Date date, Time time, double price, double volume)
    : date(date), time(time), price(price), volume(volume) {}

namespace {

// The text up to the next `separator` (or the end), consumed together with the separator; empty
// once `rest` is used up.
std::string_view takeUntil(std::string_view& rest, char separator) {
  const std::size_t end = rest.find(separator);
  const std::string_view piece = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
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

}  // namespace

Transaction::Transaction(std::string_view line) {
  std::string_view stamp = takeUntil(line, ',');
  const std::string_view priceField = takeUntil(line, ',');
  const std::string_view volumeField = takeUntil(line, ',');

  const std::string_view dateWord = takeWord(stamp);
  const std::string_view timeWord = takeWord(stamp);
  const std::string_view halfDayWord = takeWord(stamp);

  date = Date(dateWord);
  time = Time(timeWord, halfDayWord == "AM");
  price = leadingDouble(priceField);
  volume = leadingDouble(volumeField);
}

bool Transaction::operator==(const Transaction& other) const {
  return date == other.date && time == other.time && price == other.price && volume == other.volume;
}

bool Transaction::operator>(const Transaction& other) const {
  if (!(date == other.date)) return date > other.date;
  if (!(time == other.time)) return time > other.time;
  if (price != other.price) return price > other.price;
  return volume > other.volume;
}

bool Transaction::operator<(const Transaction& other) const {
  return !(*this == other) && !(*this > other);
}
