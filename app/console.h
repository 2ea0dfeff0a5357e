#pragma once

// The dialogue with the user: prompts written without a line end, answers read as whole lines,
// and output lines that each end with a newline and a flush. It borrows its two streams (standard
// input and output in the program, string streams in tests) and owns the line editor it may
// read through at a terminal.
// End of input: when not a single character of an answer can be read because the input has ended,
// the console writes one line end, remembers it, and the read has no result; the caller then stops
// the dialogue. A read that fails (a folder as standard input, an I/O error), even part way through
// a line, ends the dialogue the same way but writes nothing and keeps the errno, for the caller to
// report; the line it cut short is no answer. Running out of memory while reading a line throws
// std::bad_alloc.
// Ctrl-C at a prompt of a terminal drops the line typed and asks again on a fresh line, with the
// line editor or without: only while the console waits for a line does SIGINT not end the
// program (unless it was ignored, which it stays).

#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/line_editor.h"

class Console {
 public:
  // With an `editor`, answers are read through it (a terminal) instead of from `in`. `inputFile`
  // is the C stream behind `in`, when there is one (stdin behind std::cin): only it can tell a
  // failed read from the end of input.
  Console(std::istream& in, std::ostream& out, std::unique_ptr<LineEditor> editor = nullptr,
          std::FILE* inputFile = nullptr);

  // Writes `prompt` and reads one whole line (its LF consumed, not kept), with the history and
  // the completion of `kind` at a terminal. No result at the end of input.
  std::optional<std::string> ask(const std::string& prompt, Prompt kind = Prompt::option);

  // What TAB completes at the code prompt of a line editor.
  void completeCodesWith(CodeCompleter completer);

  // Asks with `prompt` until a line begins with a 32-bit signed number, answering every other line
  // with "Error: Please enter a numeric value."; what follows the number is ignored. No result at
  // the end of input.
  std::optional<std::int32_t> askInteger(const std::string& prompt);

  // From now on, iff `masked`, every control byte written (C0 but the line end, DEL, and C1 as
  // UTF-8 writes it) is shown as '?', as ls shows a name at a terminal: a code from the data
  // files cannot then drive the terminal. O(1); the writes then copy what they write.
  void maskControlBytes(bool masked) { masking = masked; }

  // Writes `text`, a newline and a flush.
  void writeLine(const std::string& text);

  // Writes `text` as it is, lines and all, and flushes.
  void writeText(std::string_view text);

  // True iff a read has met the end of input or failed.
  bool inputEnded() const { return ended; }
  // The errno of a failed read, 0 if none.
  int inputErrorNumber() const { return inputError; }

  // True iff writing or flushing the output has failed (a full device, a closed descriptor).
  bool outputFailed() const { return outputError != 0 || out.fail(); }
  // The errno of the first failed write, for the message; 0 if none was seen.
  int outputErrorNumber() const { return outputError; }

 private:
  std::istream& in;
  std::ostream& out;
  std::unique_ptr<LineEditor> editor;
  std::FILE* inputFile;
  bool inputIsTerminal;
  void noteOutputFailure();
  // Writes `text`, masked when asked for.
  void put(std::string_view text);
  // Tells why a getline read nothing: the end of input, a failed read or a full memory.
  void noteInputEnd();
  // Reads a line from `in`; no result when Ctrl-C came during the read, which dropped it.
  std::optional<std::string> readUnlessInterrupted(bool& interrupted);

  bool masking = false;
  bool ended = false;
  int inputError = 0;
  int outputError = 0;
};
