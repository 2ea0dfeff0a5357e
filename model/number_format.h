#pragma once

// The two ways numbers are written. For people (the dialogue, the text answers, the report): the
// default of a text output stream, general notation with six significant digits, trailing zeros
// and a trailing point dropped, and exponent notation below 1e-4 or from 1e6 on (1234567 is
// "1.23457e+06", -1 is "-1"). A number in fixed notation whose six digits are certain is written
// by a quick path of one scaling (error below 2^-33); any other, and any within 1e-9 of a rounding
// tie, goes to std::to_chars in general form with precision 6, which is locale-free and exact;
// a differential test holds the two to the stream format. For programs (csv, tsv, json): the
// shortest text that reads back to the same double. Both O(1), with no stream and no string.

#include <string>

// The longest text writeNumber can produce ("-1.79769e+308" and the like) fits in this many bytes.
constexpr int kMaxNumberLength = 24;

// Writes `value` at `out`, which has room for kMaxNumberLength bytes, and returns the end.
char* writeNumber(char* out, double value);

std::string formatNumber(double value);

// Writes `value` for programs at `out`, which has room for kMaxNumberLength bytes, and returns
// the end: the shortest decimal that reads back to exactly the same double (std::to_chars without
// a precision), so nothing is rounded: 1234567.891 stays "1234567.891", -0 is "-0", 1e308 is
// "1e+308". Infinity and NaN, which no price read from a file is but a product may be, are "inf",
// "-inf" and "nan" (whatever the NaN's sign). O(1).
char* writeShortestNumber(char* out, double value);
