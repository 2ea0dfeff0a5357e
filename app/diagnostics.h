#pragma once

// Every message of the program that is not part of an answer goes through here: to standard
// error, each line led by "stockmarket: ", so standard output carries only what the dialogue and
// the answers define and a script can tell the two apart. O(length of the message).

#include <cstdint>
#include <functional>
#include <string_view>

// What a line on standard error is about: the whole market (or the run), a file of the market
// or a stock. A shard's run tells its lines in the order of the run about the whole market by it.
struct ErrorSubject {
  enum class Kind { market, file, stock };
  Kind kind = Kind::market;
  std::string_view name;  // the file's path or the stock's code
  // Of a file: the code index's entry, from 1, that it was read for (LoadReport::FileProblem);
  // 0 for the code index.
  std::uint64_t entry = 0;
};

// "stockmarket: <message>", over a progress line when one is shown.
void printError(std::string_view message);

// The same for a line about `subject`.
void printErrorAbout(ErrorSubject subject, std::string_view message);

// While it lives, the lines of printError and printErrorAbout go to `divert` instead of standard
// error, without the prefix: a shard's run gathers them into its partial answer. Not copyable;
// one at a time.
class DivertedErrors {
 public:
  explicit DivertedErrors(std::function<void(ErrorSubject, std::string_view)> divert);
  ~DivertedErrors();
  DivertedErrors(const DivertedErrors&) = delete;
  DivertedErrors& operator=(const DivertedErrors&) = delete;
};

// "stockmarket: <message>" and the line that points to --help, for a wrong command line.
void printUsageError(std::string_view message);

// "\rstockmarket: <message>" without a line end, over the last one: a progress line at a
// terminal.
void printProgress(std::string_view message);

// Erases the progress line, so the screen holds only the dialogue.
void clearProgress();
