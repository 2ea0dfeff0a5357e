#pragma once

// Rows of fields for programs, in csv or tsv, written to an Output. csv follows RFC 4180: fields
// split by commas, a field holding a comma, a double quote, CR or LF is quoted with its quotes
// doubled; tsv splits by tabs and never quotes: a tab, CR, LF or backslash in a field is written
// \t, \r, \n or \\. Rows end with LF. Numbers are the shortest text that reads back to the same
// double, dates ISO 8601 and times on the 24-hour clock (model/ says how values that are no real
// date or time are written). O(1) per field plus its length.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "format/format.h"
#include "format/output.h"
#include "model/date.h"
#include "model/time_of_day.h"

class DelimitedWriter {
 public:
  // REQUIRES: format is csv or tsv.
  DelimitedWriter(Output& out, Format format);

  // One row of the names of the fields, as the header.
  void header(std::initializer_list<std::string_view> names);

  DelimitedWriter& text(std::string_view value);
  DelimitedWriter& number(double value);
  DelimitedWriter& integer(std::int64_t value);
  DelimitedWriter& date(const Date& value);
  DelimitedWriter& time(const Time& value);
  DelimitedWriter& empty();  // a field with nothing in it: a missing value
  // Fields written before in the same format (delimitedFields), put in as they are: the fields
  // that every row of an answer shares are quoted or escaped once, not once per row.
  DelimitedWriter& fields(std::string_view written);
  void endRow();

 private:
  void separate();

  Output& out;
  char separator;
  bool rowStarted = false;
};

// The fields that `write` writes, in `format`, as text for DelimitedWriter::fields; no row end.
std::string delimitedFields(Format format, const std::function<void(DelimitedWriter&)>& write);
