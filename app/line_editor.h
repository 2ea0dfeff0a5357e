#pragma once

// Line editing for the dialogue at a terminal: arrow keys, backspace and the other usual keys
// while an answer is typed, and the answers of this session (not earlier ones: nothing is
// written to disk) a key press away. Built on the readline interface, from the BSD-licensed
// libedit when the build found it, else from GNU readline; without either, or when standard
// input or output is not a terminal, there is no editor and the console reads its stream as it
// always does, so piped dialogues stay byte for byte the same.
// Ctrl-C while a line is typed cancels that line and asks again; outside readLine the program's
// own SIGINT disposition holds, untouched.
// Owns the library's state for the session; not copyable. At most one exists at a time.

#include <memory>
#include <optional>
#include <string>

class LineEditor {
 public:
  // An editor iff line editing is built in and both standard input and output are terminals.
  static std::unique_ptr<LineEditor> forTerminal();

  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Shows `prompt`, lets the user edit one line and returns it (a non-empty one joins the
  // history); nothing when input has ended (Ctrl-D on an empty line, or the terminal hung up).
  // Ctrl-C drops what was typed, ends the line on screen and shows `prompt` again. SIGINT's
  // disposition and the signal mask are as before when it returns.
  std::optional<std::string> readLine(const std::string& prompt);

 private:
  LineEditor() = default;
};
