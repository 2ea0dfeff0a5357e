#pragma once

// The one number format of the dialogue and the report: the default of a text output stream,
// general notation with six significant digits, trailing zeros and a trailing point dropped, and
// exponent notation below 1e-4 or from 1e6 on (1234567 is "1.23457e+06", -1 is "-1"). O(1).

#include <string>

std::string formatNumber(double value);
