#include "app/line_editor.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#ifdef STOCKMARKET_HAVE_LIBEDIT
#include <editline/readline.h>
#endif

std::unique_ptr<LineEditor> LineEditor::forTerminal() {
#ifdef STOCKMARKET_HAVE_LIBEDIT
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    using_history();
    return std::unique_ptr<LineEditor>(new LineEditor());
  }
#endif
  return nullptr;
}

LineEditor::~LineEditor() {
#ifdef STOCKMARKET_HAVE_LIBEDIT
  clear_history();
#endif
}

std::optional<std::string> LineEditor::readLine(const std::string& prompt) {
#ifdef STOCKMARKET_HAVE_LIBEDIT
  std::fflush(stdout);  // what the dialogue wrote before the prompt comes first
  char* typed = readline(prompt.c_str());
  if (typed == nullptr) return std::nullopt;
  std::string line(typed);
  std::free(typed);  // allocated by the library with malloc
  if (!line.empty()) add_history(line.c_str());
  return line;
#else
  (void)prompt;
  return std::nullopt;
#endif
}
