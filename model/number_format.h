#pragma once

// The one number format of the dialogue and the report: the default of a text output stream,
// general notation with six significant digits, trailing zeros and a trailing point dropped, and
// exponent notation below 1e-4 or from 1e6 on (1234567 is "1.23457e+06", -1 is "-1"). It is
// std::to_chars in general form with precision 6, which is locale-free and gives exactly the bytes
// of that stream format without building a stream or a string per number. O(1).

#include <string>

// The longest text writeNumber can produce ("-1.79769e+308" and the like) fits in this many bytes.
constexpr int kMaxNumberLength = 24;

// Writes `value` at `out`, which has room for kMaxNumberLength bytes, and returns the end.
char* writeNumber(char* out, double value);

std::string formatNumber(double value);
