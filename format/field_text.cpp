#include "format/field_text.h"

#include <charconv>

namespace {

// The longest decimal text of a 64-bit integer: a sign and 19 digits.
constexpr int kMaxIntegerLength = 20;

// Writes what `write` puts at a place with room for `length` bytes, between quotes if asked.
template <typename Write>
void writeQuoted(Output& out, int length, bool quoted, Write write) {
  char* at = out.room(static_cast<std::size_t>(length) + 2);
  if (quoted) *at++ = '"';
  at = write(at);
  if (quoted) *at++ = '"';
  out.advance(at);
}

}  // namespace

void writeIntegerField(Output& out, std::int64_t value) {
  writeQuoted(out, kMaxIntegerLength, false,
              [value](char* at) { return std::to_chars(at, at + kMaxIntegerLength, value).ptr; });
}

void writeDateField(Output& out, const Date& value, bool quoted) {
  writeQuoted(out, Date::kMaxTextLength, quoted,
              [&value](char* at) { return value.writeIsoTo(at); });
}

char* writeDateTimeTo(char* out, const Date& date, const Time& time) {
  out = date.writeIsoTo(out);
  *out++ = 'T';
  return time.writeIsoTo(out);
}

void writeTimeField(Output& out, const Time& value, bool quoted) {
  writeQuoted(out, Time::kMaxTextLength, quoted,
              [&value](char* at) { return value.writeIsoTo(at); });
}
