#include "app/line_editor.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(STOCKMARKET_HAVE_LIBEDIT)
#include <editline/readline.h>
#define STOCKMARKET_HAVE_LINE_EDITING 1
#elif defined(STOCKMARKET_HAVE_READLINE)
#include <readline/history.h>
#include <readline/readline.h>
#define STOCKMARKET_HAVE_LINE_EDITING 1
#endif

#ifdef STOCKMARKET_HAVE_LINE_EDITING
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void noteInterrupt(int) { interrupted = 1; }

// For as long as a line is read, SIGINT only notes the interrupt, and it is blocked but while the
// editor waits for a key: an interrupt can then neither slip in between the check and the wait
// nor cut into the library's handling of a key. A SIGINT that was ignored stays ignored.
class InterruptsNoted {
 public:
  InterruptsNoted() {
    sigset_t onlyInterrupts;
    sigemptyset(&onlyInterrupts);
    sigaddset(&onlyInterrupts, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &onlyInterrupts, &previousMask);
    waitMask = previousMask;
    sigdelset(&waitMask, SIGINT);
    interrupted = 0;
    ::sigaction(SIGINT, nullptr, &previousAction);
    if (previousAction.sa_handler == SIG_IGN) return;
    struct sigaction noting {};
    noting.sa_handler = noteInterrupt;
    sigemptyset(&noting.sa_mask);
    ::sigaction(SIGINT, &noting, nullptr);
  }
  // The mask first: an interrupt still pending is noted here, during the read it came in.
  ~InterruptsNoted() {
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGINT, &previousAction, nullptr);
    interrupted = 0;
  }
  InterruptsNoted(const InterruptsNoted&) = delete;
  InterruptsNoted& operator=(const InterruptsNoted&) = delete;

  // The mask to wait for a key with: the one before, SIGINT let through.
  const sigset_t* whileWaiting() const { return &waitMask; }

 private:
  sigset_t previousMask;
  sigset_t waitMask;
  struct sigaction previousAction {};
};

// The line the library hands back; its callback takes no pointer of ours.
struct Reading {
  bool done = false;
  char* line = nullptr;  // null at the end of input; readLine takes it over
};
Reading reading;

void takeLine(char* line) {
  // GNU readline shows the prompt again at once unless the handler goes before it returns.
  rl_callback_handler_remove();
  reading.done = true;
  reading.line = line;
}

// Drops the line being typed and the library's half-read keys, and leaves the cursor on a fresh
// line, the terminal as it was before the prompt.
void cancelLine() {
  rl_free_line_state();
#if defined(STOCKMARKET_HAVE_READLINE) && RL_READLINE_VERSION >= 0x0700
  rl_callback_sigcleanup();
#endif
  rl_callback_handler_remove();
  std::fputc('\n', rl_outstream != nullptr ? rl_outstream : stdout);
  std::fflush(rl_outstream != nullptr ? rl_outstream : stdout);
}

// The completer of the prompt being read, for the library's callbacks, which take no pointer of
// ours; null where TAB completes nothing.
const CodeCompleter* completingCodes = nullptr;
std::vector<std::string> offered;  // the codes of the last TAB, handed out one by one
std::size_t nextOffered = 0;

// Hands the library the codes of the last TAB one at a time, each in memory it frees itself.
extern "C" char* nextCode(const char*, int first) {
  if (first == 0) nextOffered = 0;
  if (nextOffered >= offered.size()) return nullptr;
  const std::string& code = offered[nextOffered++];
  char* copy = static_cast<char*>(std::malloc(code.size() + 1));
  if (copy != nullptr) std::memcpy(copy, code.c_str(), code.size() + 1);
  return copy;
}

// The whole line is the word completed: a code may hold blanks.
extern "C" char** completeLine(const char*, int, int) {
  rl_attempted_completion_over = 1;  // never the library's file names
  rl_completion_append_character = '\0';
  if (completingCodes == nullptr || !*completingCodes) return nullptr;
  offered = (*completingCodes)(std::string(rl_line_buffer, static_cast<std::size_t>(rl_point)));
  if (offered.empty()) return nullptr;
  return rl_completion_matches(rl_line_buffer, nextCode);
}

// Nothing, for the library's own completion, should it ever look past completeLine.
extern "C" char* noCompletion(const char*, int) { return nullptr; }

// Loads the history of one kind of prompt into the library, which keeps a single one.
void useHistory(const std::vector<std::string>& history) {
  clear_history();
  for (const std::string& line : history) add_history(line.c_str());
}

enum class Wait { key, signal, closed };

// Waits until standard input has a key, or a signal comes in. Closed when no key ever will: the
// terminal hung up (which reads as readable with nothing to read), or it cannot be waited on.
Wait waitForKey(const InterruptsNoted& interrupts) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  const int ready =
      ::pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, nullptr, interrupts.whileWaiting());
  if (ready < 0) return errno == EINTR ? Wait::signal : Wait::closed;
  int pending = 0;
  // libedit would meet such an end of input again and again without handing back a line.
  if (::ioctl(STDIN_FILENO, FIONREAD, &pending) != 0 || pending == 0) return Wait::closed;
  return Wait::key;
}

}  // namespace
#endif

std::unique_ptr<LineEditor> LineEditor::forTerminal() {
#ifdef STOCKMARKET_HAVE_LINE_EDITING
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    using_history();
    static char noBreaks[] = "";
    rl_completer_word_break_characters = noBreaks;
    rl_basic_word_break_characters = noBreaks;
    rl_attempted_completion_function = completeLine;
    rl_completion_entry_function = noCompletion;
    return std::unique_ptr<LineEditor>(new LineEditor());
  }
#endif
  return nullptr;
}

LineEditor::~LineEditor() {
#ifdef STOCKMARKET_HAVE_LINE_EDITING
  clear_history();
#endif
}

std::optional<std::string> LineEditor::readLine(const std::string& prompt, Prompt kind) {
#ifdef STOCKMARKET_HAVE_LINE_EDITING
  std::fflush(stdout);  // what the dialogue wrote before the prompt comes first
  std::vector<std::string>& history = histories[static_cast<int>(kind)];
  useHistory(history);
  completingCodes = kind == Prompt::code ? &codes : nullptr;
  const InterruptsNoted interrupts;
  reading = Reading{};
  rl_callback_handler_install(prompt.c_str(), takeLine);
  while (!reading.done) {
    const Wait waited = waitForKey(interrupts);
    if (interrupted) {
      interrupted = 0;
      cancelLine();
      rl_callback_handler_install(prompt.c_str(), takeLine);
    } else if (waited == Wait::key) {
      rl_callback_read_char();
    } else if (waited == Wait::closed) {
      rl_callback_handler_remove();
      return std::nullopt;
    }
  }
  // The library allocates the line with malloc.
  const std::unique_ptr<char, void (*)(void*)> typed(reading.line, &std::free);
  if (!typed) return std::nullopt;
  std::string line(typed.get());
  if (!line.empty()) {
    if (history.size() == kHistoryLength) history.erase(history.begin());
    history.push_back(line);
  }
  return line;
#else
  (void)prompt;
  (void)kind;
  return std::nullopt;
#endif
}
