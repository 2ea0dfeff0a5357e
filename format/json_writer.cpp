#include "format/json_writer.h"

#include <cassert>
#include <cmath>

#include "format/field_text.h"
#include "format/number_format.h"

namespace {

// The length of the valid UTF-8 sequence that starts `text`, or 0 when it does not start one
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, or a
// sequence cut short).
std::size_t validSequenceLength(std::string_view text) {
  // Plain char may be signed, so without the cast a byte such as 0xC3 could compare as negative
  // and miss the ranges below.
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;   // the range of the second byte, which rules out overlong forms,
  unsigned char high = 0xBF;  // surrogates and code points past U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 the surrogate U+D800; the
    // narrowed bounds refuse both.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so a sequence cut short at the end of the text is refused before
  // byte(1) is read.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// True iff writeJsonString writes `text` as it is, between its quotes.
[[maybe_unused]] bool needsNoEscaping(std::string_view text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    std::size_t taken = 1;
    if (byte < 0x20 || byte == '"' || byte == '\\') return false;
    if (byte >= 0x80 && (taken = validSequenceLength(text)) == 0) return false;
    text.remove_prefix(taken);
  }
  return true;
}

void writeEscapedByte(Output& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  char* at = out.room(6);
  at[0] = '\\';
  at[1] = 'u';
  at[2] = '0';
  at[3] = '0';
  // The high half of the byte comes first: 0x1F ends as 1f.
  at[4] = kHex[byte >> 4];
  at[5] = kHex[byte & 0xF];
  out.advance(at + 6);
}

}  // namespace

void writeJsonString(Output& out, std::string_view value) {
  out.put('"');
  while (!value.empty()) {
    const auto byte = static_cast<unsigned char>(value.front());
    std::size_t taken = 1;
    if (byte == '"' || byte == '\\') {
      out.put('\\');
      out.put(static_cast<char>(byte));
    } else if (byte == '\n') {
      out.write("\\n");
    } else if (byte == '\t') {
      out.write("\\t");
    } else if (byte == '\r') {
      out.write("\\r");
    } else if (byte < 0x20) {
      writeEscapedByte(out, byte);
    } else if (byte < 0x80) {
      out.put(static_cast<char>(byte));
    } else if ((taken = validSequenceLength(value)) != 0) {
      out.write(value.substr(0, taken));
    } else {
      writeEscapedByte(out, byte);
      // The failed test left taken at 0; set back to 1, it drops just the bad byte and the loop
      // moves on.
      taken = 1;
    }
    value.remove_prefix(taken);
  }
  out.put('"');
}

void JsonWriter::beforeValue() {
  if (afterKey) {
    afterKey = false;
    return;
  }
  if (!levels.empty()) {
    if (levels.back().hasMembers) out.put(',');
    levels.back().hasMembers = true;
  }
}

JsonWriter& JsonWriter::beginObject() {
  beforeValue();
  out.put('{');
  levels.push_back({true, false});
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  assert(!levels.empty());
  levels.pop_back();
  out.put(bracket);
  return *this;
}

JsonWriter& JsonWriter::endObject() { return close('}'); }

JsonWriter& JsonWriter::beginArray() {
  beforeValue();
  out.put('[');
  levels.push_back({false, false});
  return *this;
}

JsonWriter& JsonWriter::endArray() { return close(']'); }

JsonWriter& JsonWriter::key(std::string_view name) {
  assert(!levels.empty() && levels.back().isObject && !afterKey && needsNoEscaping(name));
  beforeValue();
  out.put('"');
  out.write(name);
  out.write("\":");
  afterKey = true;
  return *this;
}

JsonWriter& JsonWriter::text(std::string_view value) {
  beforeValue();
  writeJsonString(out, value);
  return *this;
}

char* writeJsonNumber(char* out, double value) {
  const auto put = [&out](std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
  };
  if (!std::isfinite(value)) return put("null");
  // Readers take "-0" for the integer 0; "-0.0" keeps the sign of a negative zero.
  if (value == 0 && std::signbit(value)) return put("-0.0");
  return writeShortestNumber(out, value);
}

JsonWriter& JsonWriter::number(double value) {
  beforeValue();
  // Room is claimed for the longest number, but advance moves only past the bytes really written.
  out.advance(writeJsonNumber(out.room(kMaxNumberLength), value));
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
  beforeValue();
  writeIntegerField(out, value);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  beforeValue();
  out.write(value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::date(const Date& value) {
  beforeValue();
  writeDateField(out, value, true);
  return *this;
}

JsonWriter& JsonWriter::time(const Time& value) {
  beforeValue();
  writeTimeField(out, value, true);
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  out.write("null");
  return *this;
}

void JsonWriter::endDocument() {
  assert(levels.empty());
  out.put('\n');
}

void writeSpanMembers(JsonWriter& json, const DateSpan& span) {
  for (const auto& [name, date] : {std::pair("from", span.first), std::pair("to", span.last)}) {
    json.key(name);
    if (date) {
      json.date(*date);
    } else {
      json.null();
    }
  }
}
