#pragma once

// How the tests and fuzz targets show what failed: a text with its invisible bytes made visible,
// and a double by its bits, so that -0 and 0 are told apart.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// `text` in double quotes with every byte outside printable ASCII written as an escape, so that
// blanks, CRs, NULs and high bytes show.
inline std::string escaped(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\v':
        out += "\\v";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (c >= ' ' && c <= '~') {
          out += c;
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
          out += hex;
        }
    }
  }
  return out + "\"";
}

// The bit pattern of `value`.
inline std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
