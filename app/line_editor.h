#pragma once

// Line editing for the dialogue at a terminal: arrow keys, backspace and the other usual keys
// while an answer is typed, and the answers of this session (not earlier ones: nothing is
// written to disk) a key press away. Built on the readline interface, from the BSD-licensed
// libedit when the build found it, else from GNU readline; without either, or when standard
// input or output is not a terminal, there is no editor and the console reads its stream as it
// always does, so piped dialogues stay byte for byte the same.
// Ctrl-C while a line is typed cancels that line and asks again; outside readLine the program's
// own SIGINT disposition holds, untouched.
// Each kind of prompt has a history of its own (the up arrow at the date prompt offers dates, not
// codes), of its latest kHistoryLength answers. TAB completes stock codes at the code prompt,
// through the completer the dialogue gives, with no blank after the code; at the other prompts
// it does nothing, and file names are never offered.
// Owns the library's state and the histories for the session; not copyable. At most one exists
// at a time. Costs: a prompt loads its history into the library, O(kHistoryLength).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a prompt asks for.
enum class Prompt { option, code, date };

// The stock codes that begin with what was typed, in code order.
using CodeCompleter = std::function<std::vector<std::string>(const std::string& typed)>;

class LineEditor {
 public:
  static constexpr std::size_t kHistoryLength = 500;

  // An editor iff line editing is built in and both standard input and output are terminals.
  static std::unique_ptr<LineEditor> forTerminal();

  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // What TAB offers at the code prompt; nothing until it is given.
  void completeCodesWith(CodeCompleter completer) { codes = std::move(completer); }

  // Shows `prompt`, lets the user edit one line and returns it (a non-empty one joins the
  // history of `kind`); nothing when input has ended (Ctrl-D on an empty line, or the terminal
  // hung up). Ctrl-C drops what was typed, ends the line on screen and shows `prompt` again.
  // SIGINT's disposition and the signal mask are as before when it returns.
  std::optional<std::string> readLine(const std::string& prompt, Prompt kind);

 private:
  LineEditor() = default;

  CodeCompleter codes;
  std::vector<std::string> histories[3];  // by Prompt, oldest first
};
