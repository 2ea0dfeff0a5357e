#include "model/numeric_text.h"

#include <locale>
#include <sstream>

namespace {

// The classic locale is imbued explicitly so that no global locale can change what a digit or a
// decimal point is.
// On failure the stream stores 0 or the nearest limit in `value`, which is what the files want.
template <typename Number>
bool extract(const std::string& text, Number& value) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  value = 0;
  return static_cast<bool>(stream >> value);
}

}  // namespace

std::int32_t leadingInt(const std::string& text) {
  std::int32_t value = 0;
  extract(text, value);
  return value;
}

std::optional<std::int32_t> leadingIntInRange(const std::string& text) {
  std::int32_t value = 0;
  if (!extract(text, value)) return std::nullopt;
  return value;
}

double leadingDouble(const std::string& text) {
  double value = 0;
  extract(text, value);
  return value;
}

std::array<std::int32_t, 3> threeInts(const std::string& text, char separator) {
  std::array<std::int32_t, 3> values{};
  std::string::size_type start = 0;
  for (std::int32_t& value : values) {
    if (start > text.size()) break;  // the text is used up: this piece and later ones are empty
    std::string::size_type end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    value = leadingInt(text.substr(start, end - start));
    start = end + 1;
  }
  return values;
}
