#include "model/transaction.h"

#include <locale>
#include <sstream>
#include <utility>

#include "model/numeric_text.h"

Transaction::Transaction(Date date, Time time, double price, double volume)
    : date(date), time(time), price(price), volume(volume) {}

Transaction::Transaction(std::string line) {
  std::istringstream fields(line);
  std::string stamp;
  std::string priceField;
  std::string volumeField;
  std::getline(fields, stamp, ',');
  std::getline(fields, priceField, ',');
  std::getline(fields, volumeField, ',');

  std::istringstream words(stamp);
  words.imbue(std::locale::classic());
  std::string dateWord;
  std::string timeWord;
  std::string halfDayWord;
  words >> dateWord >> timeWord >> halfDayWord;

  date = Date(std::move(dateWord));
  time = Time(std::move(timeWord), halfDayWord == "AM");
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
