#include "format/json_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>

#include "tests/unit/requires.h"
#include "tests/unit/written.h"

namespace {

std::string jsonString(std::string_view value) {
  return collected([&](Output& out) { writeJsonString(out, value); });
}

TEST(JsonString, ValidUtf8AndEveryControlCharacterReadBackUnchanged) {
  std::string everyAscii;
  for (int c = 0; c < 0x80; ++c) everyAscii += static_cast<char>(c);
  // The second text ends in U+FFFF, a noncharacter that is still valid UTF-8 and so must pass
  // through.
  for (const std::string& text :
       {everyAscii, std::string("ÄÖü € 𝄞 \xEF\xBF\xBF"), std::string("a\"b\\c/d")}) {
    EXPECT_EQ(nlohmann::json::parse(jsonString(text)).get<std::string>(), text);
  }
}

TEST(JsonString, InvalidBytesAreEscapedSoTheDocumentAlwaysParses) {
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"\xFF", "\\u00ff"},
      {"a\x80z", "a\\u0080z"},                               // a stray continuation byte
      {"\xC0\xAF", "\\u00c0\\u00af"},                        // an overlong "/"
      {"\xED\xA0\x80", "\\u00ed\\u00a0\\u0080"},             // a surrogate
      {"\xF4\x90\x80\x80", "\\u00f4\\u0090\\u0080\\u0080"},  // past U+10FFFF
      {"\xE2\x82", "\\u00e2\\u0082"},                        // cut short
  };
  for (const auto& row : cases) {
    EXPECT_EQ(jsonString(row.bytes), "\"" + row.expected + "\"") << row.expected;
  }
  // Random bytes: every string must parse, whatever it holds.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 12, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 256);
    const std::string text = jsonString(bytes);
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
  }
}

TEST(JsonWriter, PutsTheCommasAndNullsWhatJsonCannotHold) {
  const std::string text = collected([](Output& out) {
    JsonWriter json(out);
    json.beginObject().key("a").beginArray().number(1.5).number(-0.0).null().endArray();
    json.key("b").number(std::numeric_limits<double>::infinity()).key("c").beginObject();
    json.endObject().key("d").boolean(false).endObject().endDocument();
  });
  EXPECT_EQ(text, "{\"a\":[1.5,-0.0,null],\"b\":null,\"c\":{},\"d\":false}\n");
}

TEST(JsonWriterDeathTest, ADocumentEndedOpenOrClosedTooOftenBreaksTheRequirement) {
  // Here endDocument() comes while the object is still open; below, endArray() comes with nothing
  // open.
  EXPECT_REQUIRES_BROKEN(
      collected([](Output& out) { JsonWriter(out).beginObject().endDocument(); }));
  EXPECT_REQUIRES_BROKEN(collected([](Output& out) { JsonWriter(out).endArray(); }));
}

TEST(JsonWriterDeathTest, ANameOutsideAnObjectOrNeedingEscapesBreaksTheRequirement) {
  // Valid UTF-8 and DEL are written as they are, so they make a name.
  EXPECT_EQ(collected([](Output& out) {
              JsonWriter(out).beginObject().key("pr\xC3\xA9\x7F").null().endObject();
            }),
            "{\"pr\xC3\xA9\x7F\":null}");
  const std::function<void(JsonWriter&)> cases[] = {
      [](JsonWriter& json) { json.key("a"); },
      [](JsonWriter& json) { json.beginArray().key("a"); },
      [](JsonWriter& json) { json.beginObject().key("a").key("b"); },
      [](JsonWriter& json) { json.beginObject().key("a\"b"); },
      [](JsonWriter& json) { json.beginObject().key("a\nb"); },
      [](JsonWriter& json) { json.beginObject().key("\xC3"); },
  };
  for (const auto& broken : cases) {
    EXPECT_REQUIRES_BROKEN(collected([&](Output& out) {
      JsonWriter json(out);
      broken(json);
    }));
  }
}

}  // namespace
