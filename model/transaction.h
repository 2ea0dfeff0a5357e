#pragma once

// One trade of one stock: its date, its start time, the price of a share and the volume of shares
// traded (a double, not an integer). Built from one data line of a sales file, e.g.
// "31/03/2017 9:30:00 AM,12.5,1000". Ordered by date, then time, then price, then volume, which is
// the order in which a day's trades are stored and listed. A plain value of 48 bytes; every
// operation is O(1) but parsing, which is linear in the line.

#include <string_view>

#include "model/date.h"
#include "model/time_of_day.h"

class Transaction {
 public:
  // 0/0/0, 0:0:0 AM, price 0, volume 0.
  Transaction() = default;
  // Inline, as a stored day makes one for every trade it hands out.
  Transaction(Date date, Time time, double price, double volume)
      : date(date), time(time), price(price), volume(volume) {}
  // Parses "date time half-day,price,volume"; anything after the volume field is ignored. The
  // time is AM iff the third word of the first field is exactly "AM". Never fails: what cannot be
  // read is 0. Reads the line in place: O(length), no allocation.
  explicit Transaction(std::string_view line);

  // Why `line` does not read cleanly, in a few words, for the first field that does not; null
  // when every field does: three words before the first ",", a date of three whole integers, a
  // time of three whole integers, "AM" or "PM", a price and a volume that are whole numbers in
  // range, and nothing after the volume. Other lines still make a trade; this tells which ones made
  // one out of something else. The reasons, in the order the fields are looked at:
  //   "missing date", "date is not three numbers", "missing time", "no AM or PM" (a third word
  //   is missing, as in "9:30:00AM"), "time is not three numbers", "am is read as PM" ("am" in
  //   any case but "AM"), "not AM or PM" (any other third word),
  //   "extra words" (before the first ","), "missing price", "price out of range",
  //   "price is not a number", "missing volume", "volume out of range", "volume is not a number",
  //   "text after the volume" (past a further ",", as in "1,000"; blanks alone do not count).
  // The text is static.
  static const char* uncleanReason(std::string_view line);

  // The date Transaction(line) has, read alone: the first word of the first field, so a reader
  // can pass over a line of a date it does not keep without parsing the rest. O(length of the
  // first field).
  static Date dateOf(std::string_view line);

  // True iff uncleanReason(line) is null.
  static bool readsCleanly(std::string_view line) { return uncleanReason(line) == nullptr; }

  Date getDate() const { return date; }
  Time getTime() const { return time; }
  double getPrice() const { return price; }
  double getVolume() const { return volume; }
  // price times volume, unrounded.
  double getTotalValue() const { return price * volume; }

  // The comparisons are inline: sorting a day's trades calls them millions of times. Prices and
  // volumes are never NaN (a number that cannot be read is 0), so the order is total.
  // True iff date, time, price and volume are each equal (the doubles exactly).
  bool operator==(const Transaction& other) const {
    return date == other.date && time == other.time && price == other.price &&
           volume == other.volume;
  }
  // True iff this trade comes later by date, then time, then price, then volume.
  bool operator>(const Transaction& other) const { return other < *this; }
  // True iff the two are neither equal nor in `>` relation: this trade comes earlier. Always
  // inlined: in a call it costs more than the comparison itself.
  [[gnu::always_inline]] bool operator<(const Transaction& other) const {
    if (!(date == other.date)) return date < other.date;
    if (!(time == other.time)) return time < other.time;
    if (price != other.price) return price < other.price;
    return volume < other.volume;
  }

 private:
  // Reads a line of the usual shape in one pass; false, with nothing changed, for any other line.
  bool readCommonLine(std::string_view line);

  Date date;
  Time time;
  double price = 0.0;
  double volume = 0.0;
};
