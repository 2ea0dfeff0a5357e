#include "format/delimited_writer.h"

#include <cassert>

#include "format/field_text.h"
#include "format/number_format.h"

DelimitedWriter::DelimitedWriter(Output& out, Format format)
    : out(out), separator(format == Format::tsv ? '\t' : ',') {
  assert(format == Format::csv || format == Format::tsv);
}

void DelimitedWriter::header(std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) text(name);
  endRow();
}

void DelimitedWriter::separate() {
  // The flag, not the text written, marks a started row, so an empty first field still counts:
  // empty() then integer(5) gives ,5 in csv.
  if (rowStarted) out.put(separator);
  rowStarted = true;
}

DelimitedWriter& DelimitedWriter::text(std::string_view value) {
  separate();
  if (separator == '\t') {
    for (const char c : value) {
      switch (c) {
        case '\t':
          out.write("\\t");
          break;
        case '\r':
          out.write("\\r");
          break;
        case '\n':
          out.write("\\n");
          break;
        // Escaped too, so that a backslash followed by t in the value stays distinct from a tab.
        case '\\':
          out.write("\\\\");
          break;
        default:
          out.put(c);
      }
    }
    return *this;
  }
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.write(value);
    return *this;
  }
  out.put('"');
  for (const char c : value) {
    // The value a"b comes out as "a""b".
    if (c == '"') out.put('"');
    out.put(c);
  }
  out.put('"');
  return *this;
}

DelimitedWriter& DelimitedWriter::number(double value) {
  separate();
  out.advance(writeShortestNumber(out.room(kMaxNumberLength), value));
  return *this;
}

DelimitedWriter& DelimitedWriter::integer(std::int64_t value) {
  separate();
  writeIntegerField(out, value);
  return *this;
}

DelimitedWriter& DelimitedWriter::date(const Date& value) {
  separate();
  writeDateField(out, value);
  return *this;
}

DelimitedWriter& DelimitedWriter::time(const Time& value) {
  separate();
  writeTimeField(out, value);
  return *this;
}

// One separator goes before the whole piece; those between its own fields are already in it.
DelimitedWriter& DelimitedWriter::fields(std::string_view written) {
  separate();
  out.write(written);
  return *this;
}

DelimitedWriter& DelimitedWriter::empty() {
  separate();
  return *this;
}

void DelimitedWriter::endRow() {
  out.put('\n');
  rowStarted = false;
}

std::string delimitedFields(Format format, const std::function<void(DelimitedWriter&)>& write) {
  return gatheredText([&](Output& out) {
    DelimitedWriter fields(out, format);
    write(fields);
  });
}
