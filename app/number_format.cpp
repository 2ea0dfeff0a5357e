#include "app/number_format.h"

#include <cstdio>

std::string formatNumber(double value) {
  // "%.6g" is the conversion a default-formatted output stream performs; calling it directly
  // skips building a stream per number, which matters for a report of a million trades. The
  // program never sets a C locale, so the decimal point is always ".".
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.6g", value);
  return std::string(text, static_cast<std::string::size_type>(length));
}
