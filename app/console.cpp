#include "app/console.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <utility>

#include "model/numeric_text.h"
#include "os/terminal.h"

Console::Console(std::istream& in, std::ostream& out, std::unique_ptr<LineEditor> editor,
                 std::FILE* inputFile)
    : in(in),
      out(out),
      editor(std::move(editor)),
      inputFile(inputFile),
      inputIsTerminal(isTerminal(inputFile)) {}

void Console::completeCodesWith(CodeCompleter completer) {
  if (editor) editor->completeCodesWith(std::move(completer));
}

std::optional<std::string> Console::ask(const std::string& prompt, Prompt kind) {
  if (editor) {
    out.flush();
    std::optional<std::string> line = editor->readLine(prompt, kind);
    if (line) return line;
    ended = true;
    out << '\n' << std::flush;
    return std::nullopt;
  }
  for (;;) {
    out << prompt << std::flush;
    noteOutputFailure();
    bool interrupted = false;
    std::optional<std::string> line = readUnlessInterrupted(interrupted);
    if (!interrupted) return line;
    // The terminal dropped what was typed; the prompt comes again on a line of its own.
    out << '\n';
  }
}

namespace {

volatile std::sig_atomic_t interruptCame = 0;

extern "C" void noteInterruptCame(int) { interruptCame = 1; }

// For its life, SIGINT only notes that it came, and cuts short a read in progress (no
// SA_RESTART), unless it was ignored. Only at a terminal, where Ctrl-C means "not this line";
// piped input keeps SIGINT's disposition.
class InterruptCutsTheRead {
 public:
  explicit InterruptCutsTheRead(bool atTerminal) {
    interruptCame = 0;
    if (!atTerminal || ::sigaction(SIGINT, nullptr, &previous) != 0 ||
        previous.sa_handler == SIG_IGN) {
      return;
    }
    struct sigaction noting {};
    noting.sa_handler = noteInterruptCame;
    sigemptyset(&noting.sa_mask);
    installed = ::sigaction(SIGINT, &noting, nullptr) == 0;
  }
  ~InterruptCutsTheRead() {
    if (installed) ::sigaction(SIGINT, &previous, nullptr);
  }
  InterruptCutsTheRead(const InterruptCutsTheRead&) = delete;
  InterruptCutsTheRead& operator=(const InterruptCutsTheRead&) = delete;

  bool came() const { return interruptCame != 0; }

 private:
  struct sigaction previous {};
  bool installed = false;
};

}  // namespace

std::optional<std::string> Console::readUnlessInterrupted(bool& interrupted) {
  std::string line;
  errno = 0;
  const InterruptCutsTheRead interrupts(inputIsTerminal);
  // A line cut short by a failed read ends like the end of input, but it is not known to be
  // whole: it is no answer, and the failure ends the dialogue as one that read nothing does.
  if (!std::getline(in, line) || (inputFile != nullptr && std::ferror(inputFile))) {
    // A Ctrl-C that came before the read began leaves it whole; one that cut it is no failure.
    if (interrupts.came()) {
      interrupted = true;
      in.clear();
      std::clearerr(inputFile);
      return std::nullopt;
    }
    noteInputEnd();
    return std::nullopt;
  }
  return line;
}

void Console::noteInputEnd() {
  ended = true;
  // The stream sets badbit both when a read fails and when the line outgrows memory; only the C
  // stream behind it can tell the two apart.
  if (inputFile != nullptr && std::ferror(inputFile)) {
    inputError = errno != 0 ? errno : EIO;
    return;
  }
  if (in.bad()) throw std::bad_alloc();
  out << '\n' << std::flush;  // leaves the terminal on a fresh line after the last prompt
}

std::optional<std::int32_t> Console::askInteger(const std::string& prompt) {
  for (;;) {
    const std::optional<std::string> line = ask(prompt);
    if (!line) return std::nullopt;
    if (const std::optional<std::int32_t> value = leadingIntInRange(*line)) return value;
    writeLine("Error: Please enter a numeric value.");
  }
}

void Console::writeLine(const std::string& text) {
  put(text);
  out << '\n' << std::flush;
  noteOutputFailure();
}

void Console::writeText(std::string_view text) {
  put(text);
  out.flush();
  noteOutputFailure();
}

namespace {

// The text with each control byte as '?'; a C1 control is the two bytes C2 80 to C2 9F.
std::string masked(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) ++i;
    shown += c1 || (byte < 0x20 && byte != '\n') || byte == 0x7F ? '?' : text[i];
  }
  return shown;
}

}  // namespace

void Console::put(std::string_view text) {
  if (masking) {
    const std::string shown = masked(text);
    out.write(shown.data(), static_cast<std::streamsize>(shown.size()));
  } else {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
}

void Console::noteOutputFailure() {
  // The stream keeps no errno of its own: take it at once, before anything else changes it.
  if (outputError == 0 && out.fail()) outputError = errno != 0 ? errno : EIO;
}
