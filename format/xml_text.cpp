/*
 * Walks the input from the front, one UTF-8 sequence at a time, and appends an entity, a
 * replacement character or the bytes unchanged. The decoder's length drives the walk: 0 marks
 * bytes that cannot be decoded.
 */
#include "format/xml_text.h"

#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of `text` and its code point, or 0 when
// the bytes there are no valid sequence.
std::size_t validSequence(std::string_view text, std::uint32_t& codePoint) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Needs a non-empty `text`; the caller's loop condition sees to that.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t smallest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, smallest = 0x80, codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, smallest = 0x800, codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, smallest = 0x10000, codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // `smallest` catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
  // 0x800.
  if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

bool isControlOrNonCharacter(std::uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0xFFFE ||
         codePoint == 0xFFFF;
}

}  // namespace

// `text` must not view `out` itself, as growing `out` may move its bytes.
void appendXmlText(std::string& out, std::string_view text) {
  while (!text.empty()) {
    std::uint32_t codePoint = 0;
    const std::size_t length = validSequence(text, codePoint);
    if (length == 0 || isControlOrNonCharacter(codePoint)) {
      out += kReplacement;
      // Skipping only one bad byte keeps valid text right after it: E2 82 41 gives two
      // replacements, then A.
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    switch (codePoint) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.append(text.data(), length);
    }
    text.remove_prefix(length);
  }
}

std::string xmlText(std::string_view text) {
  std::string out;
  appendXmlText(out, text);
  return out;
}
