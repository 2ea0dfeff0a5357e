#include "format/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// U+FFFD, n times.
std::string replaced(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\xEF\xBF\xBD";
  return text;
}

TEST(XmlText, EscapesMarkupAndReplacesWhatNoXmlReaderAccepts) {
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"ABC", "ABC"},
      {"A&B<C>\"D'", "A&amp;B&lt;C&gt;&quot;D&apos;"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // é € 😀
      {std::string("A\0B", 3), "A" + replaced(1) + "B"},                                 // NUL
      {"\x01\t\n\x1F\x7F", replaced(5)},  // C0 controls and DEL
      {"\xC2\x85", replaced(1)},          // C1 control U+0085
      {"\xFF"
       "A",
       replaced(1) + "A"},                // never a UTF-8 byte
      {"\xC0\xAF", replaced(2)},          // overlong "/"
      {"\xE0\x80\xAF", replaced(3)},      // overlong, three bytes
      {"\xED\xA0\x80", replaced(3)},      // a surrogate
      {"\xF4\x90\x80\x80", replaced(4)},  // past U+10FFFF
      {"\xE2\x82", replaced(2)},          // cut short at the end
      {"\xE2\x82"
       "A",
       replaced(2) + "A"},            // cut short before a letter
      {"\xEF\xBF\xBE", replaced(1)},  // U+FFFE
  };
  for (const auto& c : cases) EXPECT_EQ(xmlText(c.text), c.written) << c.text;
  std::string appended = "x";
  appendXmlText(appended, "<");
  EXPECT_EQ(appended, "x&lt;");
}

}  // namespace
