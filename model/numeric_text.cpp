#include "model/numeric_text.h"

#include <locale>
#include <sstream>

namespace {

// The classic locale is imbued explicitly so that no global locale can change what a digit or a
// decimal point is.
template <typename Number>
Number extract(const std::string& text) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  Number value = 0;
  stream >> value;  // on failure the stream stores 0 or the nearest limit, which is what we want
  return value;
}

}  // namespace

std::int32_t leadingInt(const std::string& text) { return extract<std::int32_t>(text); }

double leadingDouble(const std::string& text) { return extract<double>(text); }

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
