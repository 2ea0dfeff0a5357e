#pragma once

// The program's command line: options in the usual GNU form (short and long, "--" ends them),
// read with getopt_long from the C library, which every user of a Linux tool already knows the
// conventions of. Without arguments the program runs the menu dialogue on the current folder.
// Parsing only reads the arguments; it opens no file and writes nothing.

#include <optional>
#include <string>
#include <vector>

#include "load/market_loader.h"

// One answer asked for on the command line, run after the market is loaded, in the order given.
struct OneShot {
  enum class Kind { highest, lowest, report, list, check };
  Kind kind;
  std::string code;  // empty for check, and for list of every stock
  std::string date;  // the date text, for highest, lowest and report
};

struct CommandLine {
  bool help = false;
  bool version = false;
  LoadSettings load;
  std::string outputFolder = ".";  // where reports go; "-" writes them to standard output
  std::vector<OneShot> oneShots;   // none: the menu dialogue
};

// The parsed command line, or the text of what is wrong with it in `error`.
struct ParsedCommandLine {
  std::optional<CommandLine> commandLine;
  std::string error;
};

ParsedCommandLine parseCommandLine(int argc, char** argv);

// The text of --help.
std::string usageText();
