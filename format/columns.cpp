#include "format/columns.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

struct Range {
  std::uint32_t first, last;
};

// Characters that take no column: combining marks, zero-width spaces and joiners, variation
// selectors.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};
// Characters a terminal draws two columns wide: Hangul, CJK, full-width forms, most emoji.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t n>
bool within(const Range (&ranges)[n], std::uint32_t code) {
  return std::any_of(ranges, ranges + n,
                     [code](const Range& r) { return code >= r.first && code <= r.last; });
}

// The character at the start of `text` (not empty): its bytes and its columns. A lead byte
// without its continuation bytes, an overlong form, a surrogate or a value past U+10FFFF is one
// byte of one column.
std::pair<std::size_t, std::size_t> firstCharacter(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return {1, 1};
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, 1};
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return {1, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return {1, 1};
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  return {length, within(kZeroWidth, code) ? 0 : within(kWide, code) ? 2 : 1};
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
  std::size_t columns = 0;
  while (!text.empty()) {
    const auto [bytes, width] = firstCharacter(text);
    columns += width;
    text.remove_prefix(bytes);
  }
  return columns;
}

std::size_t prefixWithin(std::string_view text, std::size_t columns) {
  std::size_t at = 0, used = 0;
  while (at < text.size()) {
    const auto [bytes, width] = firstCharacter(text.substr(at));
    if (used + width > columns) break;
    used += width;
    at += bytes;
  }
  return at;
}

void writeColumns(Output& out, std::size_t rows, const std::vector<bool>& rightAligned,
                  const std::function<std::string(std::size_t row, std::size_t column)>& cell) {
  const std::size_t columns = rightAligned.size();
  std::vector<std::size_t> widths(columns, 0);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      widths[c] = std::max(widths[c], displayWidth(cell(r, c)));
    }
  }
  std::string line;
  for (std::size_t r = 0; r < rows; ++r) {
    line.clear();
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string text = cell(r, c);
      const std::size_t padding = widths[c] - displayWidth(text);
      if (c > 0) line += "  ";
      if (rightAligned[c]) line.append(padding, ' ');
      line += text;
      if (!rightAligned[c] && c + 1 < columns) line.append(padding, ' ');
    }
    line += '\n';
    out.write(line);
  }
}
