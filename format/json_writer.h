#pragma once

// One JSON document written as it goes, to an Output: nothing is held but the nesting, so a
// document of a million trades streams. The writer puts the commas; the caller opens and closes
// objects and arrays and names each member. Strings are UTF-8: control characters are escaped,
// and a byte that is not part of valid UTF-8 is written as \u00XX (the code point of the same
// number), so the document always parses. Numbers are the shortest text that reads back to the
// same double (a negative zero is "-0.0", which readers keep apart from the integer 0); infinity
// and NaN, which JSON cannot hold, are null. Dates are ISO 8601 and times
// on the 24-hour clock (model/ says how values that are no real date or time are written). The
// document ends with one LF, so several answers make JSON Lines. O(1) per value plus its length.

#include <cstdint>
#include <string_view>
#include <vector>

#include "format/output.h"
#include "model/date.h"
#include "model/date_span.h"
#include "model/time_of_day.h"

class JsonWriter {
 public:
  explicit JsonWriter(Output& out) : out(out) {}

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // The name of the next member. REQUIRES: inside an object, not right after a name; `name` needs
  // no escaping (writeJsonString would write it as it is).
  JsonWriter& key(std::string_view name);

  JsonWriter& text(std::string_view value);
  JsonWriter& number(double value);
  JsonWriter& integer(std::int64_t value);
  JsonWriter& boolean(bool value);
  JsonWriter& date(const Date& value);
  JsonWriter& time(const Time& value);
  JsonWriter& null();

  // Ends the document with its LF. REQUIRES: every object and array is closed.
  void endDocument();

 private:
  void beforeValue();
  JsonWriter& close(char bracket);

  // An open object or array.
  struct Level {
    bool isObject = false;
    bool hasMembers = false;  // true iff a value is in it already
  };

  Output& out;
  std::vector<Level> levels;  // the innermost last
  bool afterKey = false;
};

// Writes `value` as a JSON number at `out`, which has room for kMaxNumberLength bytes, as
// JsonWriter::number does, and returns the end. For loops that write many values of one shape.
char* writeJsonNumber(char* out, double value);

// Writes `value` as a JSON string, quotes included.
void writeJsonString(Output& out, std::string_view value);

// Writes the members "from" and "to" of a span of days into the open object, an open side null.
void writeSpanMembers(JsonWriter& json, const DateSpan& span);
