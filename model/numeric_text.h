#pragma once

// Text-to-number conversions shared by the value types. Each one is defined as standard formatted
// extraction (`>>`) from a fresh string stream in the classic locale, which is the reference for
// every number the market reads: leading white space is skipped, reading stops at the first
// character that cannot continue the number, and nothing ever fails. Text with no number gives 0;
// an integer beyond 32 bits gives the nearest 32-bit limit; a double beyond range gives the
// largest finite double with its sign. Costs are linear in the length of the text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The number at the start of `text` as a 32-bit signed integer, decimal only ("08" is 8).
std::int32_t leadingInt(const std::string& text);

// The number at the start of `text` when it fits 32 bits; nothing when `text` does not begin
// (after white space) with a number, or when the number is out of range. For console answers.
std::optional<std::int32_t> leadingIntInRange(const std::string& text);

// The number at the start of `text` as a double ("12.5e", "inf" and "0x1A" give 0).
double leadingDouble(const std::string& text);

// The three integers of `text` split at `separator` (day/month/year, hour:minute:second). A piece
// runs up to the next separator; missing pieces are empty and give 0, and text after the third
// separator is never read.
std::array<std::int32_t, 3> threeInts(const std::string& text, char separator);
