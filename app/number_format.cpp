/*
 * Turns doubles into text through std::to_chars, whatever the locale.
 */
#include "app/number_format.h"

#include <charconv>

// `out` needs room for kMaxNumberLength chars; no terminator is written.
char* writeNumber(char* out, double value) {
  return std::to_chars(out, out + kMaxNumberLength, value, std::chars_format::general, 6).ptr;
}

std::string formatNumber(double value) {
  char text[kMaxNumberLength];
  return std::string(text, writeNumber(text, value));
}
