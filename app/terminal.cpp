/*
 * Finds the plot width, from the terminal, then COLUMNS, then a default of 80, and whether the
 * user's locale uses UTF-8.
 */
#include "app/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/numeric_text.h"

namespace {

// Wider than any screen: a COLUMNS of millions would only make a picture of gigabytes.
constexpr int kWidestPlot = 1000;

}  // namespace

int terminalWidth() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return std::min<int>(size.ws_col, kWidestPlot);
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    const std::optional<std::int32_t> width = leadingIntInRange(columns);
    // A COLUMNS of 120 gives 120 and 5000 is cut to 1000, while 0 falls through to the default.
    if (width && isWholeInt(columns) && *width > 0) return std::min(*width, kWidestPlot);
  }
  return 80;
}

bool terminalSpeaksUtf8() {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  // Copied because the next setlocale call may overwrite the string behind the pointer, which is
  // needed to restore the locale.
  const std::string kept = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr &&
                    (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}
