#include "format/answer_file_names.h"

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0Fu];
}

std::string dayPart(const Date& date) {
  return std::to_string(date.getDay()) + '-' + std::to_string(date.getMonth()) + '-' +
         std::to_string(date.getYear());
}

}  // namespace

std::string escapeCodeForFileName(std::string_view code) {
  std::string escaped;
  escaped.reserve(code.size());
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '/' || c == '\0' || c == '%' || (c == '.' && i == 0)) {
      appendEscaped(escaped, static_cast<unsigned char>(c));
    } else {
      escaped += c;
    }
  }
  return escaped;
}

namespace {

// "PREFIX-CODE-SPAN" + extension, with the code escaped.
std::string spanFileName(std::string_view prefix, std::string_view code, const DateSpan& span,
                         std::string_view extension) {
  std::string name = std::string(prefix) + '-' + escapeCodeForFileName(code) + '-';
  if (span.first && span.last) {
    name += dayPart(*span.first) + "-to-" + dayPart(*span.last);
  } else if (span.first) {
    name += "from-" + dayPart(*span.first);
  } else if (span.last) {
    name += "to-" + dayPart(*span.last);
  }
  return name += extension;
}

}  // namespace

std::string reportFileName(const Date& date, Format format) {
  return "price-change-" + dayPart(date) + reportExtension(format);
}

std::string spanReportFileName(std::string_view code, const DateSpan& span, Format format) {
  return spanFileName("price-change", code, span, reportExtension(format));
}

std::string chartFileName(std::string_view code, const std::optional<Date>& date) {
  std::string name = "price-chart-" + escapeCodeForFileName(code);
  if (date) name += '-' + dayPart(*date);
  return name + ".svg";
}

std::string spanChartFileName(std::string_view code, const DateSpan& span) {
  return spanFileName("price-chart", code, span, ".svg");
}

std::string withWindow(std::string name, const std::optional<ClockWindow>& window) {
  if (!window) return name;
  const std::size_t dot = name.rfind('.');
  name.insert(dot == std::string::npos ? name.size() : dot, "-" + window->fileNamePart());
  return name;
}
