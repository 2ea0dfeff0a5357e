#pragma once

// Text for an XML document that always parses: the five markup characters become entities, and
// every byte sequence that is not valid UTF-8 (overlong forms, surrogates, code points past
// U+10FFFF, a sequence cut short), every control character (U+0000..U+001F, U+007F..U+009F) and
// the non-characters U+FFFE and U+FFFF become U+FFFD, the replacement character. Stock codes are
// raw bytes from the data files, so a chart must not trust them. O(length of the text).

#include <string>
#include <string_view>

// Appends `text` to `out`, escaped and cleaned as above.
void appendXmlText(std::string& out, std::string_view text);

// `text` escaped and cleaned as above.
std::string xmlText(std::string_view text);
