#include "os/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Wider than any screen: a COLUMNS of millions would only make a picture of gigabytes.
constexpr int kWidestPlot = 1000;

// A width of columns that is one whole number in 32 bits and nothing else (a "+" sign allowed);
// 0 for anything else.
int columnsSetting(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int width = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
  return error == std::errc() && end == text.data() + text.size() ? width : 0;
}

}  // namespace

int terminalWidth() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return std::min<int>(size.ws_col, kWidestPlot);
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    const int width = columnsSetting(columns);
    if (width > 0) return std::min(width, kWidestPlot);
  }
  return 80;
}

bool terminalSpeaksUtf8() {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string kept = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr &&
                    (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}

bool standardInputAndOutputAreTerminals() {
  return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0;
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

bool isTerminal(std::FILE* stream) { return stream != nullptr && ::isatty(::fileno(stream)) != 0; }
