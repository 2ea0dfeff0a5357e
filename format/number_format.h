#pragma once

// The two ways numbers are written. For people (the dialogue, the text answers, the report): the
// default of a text output stream, general notation with six significant digits, trailing zeros
// and a trailing point dropped, and exponent notation below 1e-4 or from 1e6 on (1234567 is
// "1.23457e+06", -1 is "-1"). A number in fixed notation whose six digits are certain is written
// by a quick path of one scaling (error below 2^-33); any other, and any within 1e-9 of a rounding
// tie, goes to std::to_chars in general form with precision 6, which is locale-free and exact;
// a differential test holds the two to the stream format. For people who read a number whole
// (the newer text answers): plain digits wherever a double holds them exactly. For programs (csv,
// tsv, json): the shortest text that reads back to the same double. All O(1), with no stream.

#include <string>

// The longest text writeNumber can produce ("-1.79769e+308" and the like) fits in this many bytes.
constexpr int kMaxNumberLength = 24;

// Writes `value` at `out`, which has room for kMaxNumberLength bytes, and returns the end.
char* writeNumber(char* out, double value);

std::string formatNumber(double value);

// The most significant digits that every double holds exactly: any decimal of this many digits
// reads in and writes out again unchanged.
constexpr int kExactDigits = 15;

// Writes `value` for a person who reads the number whole, at `out` (room for kMaxNumberLength
// bytes), and returns the end: rounded to `significant` significant digits, yet never to fewer
// than its integer digits up to kExactDigits, and in plain digits without an exponent from 1e-4
// to below 1e15, so a day's value 9119146 is "9119146", not "9.11915e+06", and the noise a sum
// of prices gathers in its last bits (0.1 + 0.2) is rounded away. The default suits a total or a
// price read from a file; an average is worth fewer digits (6: "23.2536"). Outside that range
// the exponent form ("1.5e+20", "1e-05"); infinity "inf" and "-inf", NaN "nan" whatever its sign.
// REQUIRES: 1 <= significant <= kExactDigits.
char* writePlainNumber(char* out, double value, int significant = kExactDigits);

std::string formatPlainNumber(double value, int significant = kExactDigits);

// Writes `value` for programs at `out`, which has room for kMaxNumberLength bytes, and returns
// the end: the shortest decimal that reads back to exactly the same double (std::to_chars without
// a precision), so nothing is rounded: 1234567.891 stays "1234567.891", -0 is "-0", 1e308 is
// "1e+308". Infinity and NaN, which no price read from a file is but a product may be, are "inf",
// "-inf" and "nan" (whatever the NaN's sign). O(1).
char* writeShortestNumber(char* out, double value);
