#pragma once

// The program's command line: options in the usual GNU form (short and long, "--" ends them),
// read with getopt_long from the C library, which every user of a Linux tool already knows the
// conventions of. The answers it can ask for come from the one-shot table; without any, the
// program runs the menu dialogue. The options that set how it runs are a table of their own
// (app/command_line.cpp), each row with how its value is read and checked, and getopt's tables
// and --help are made from the two. Parsing only reads the arguments (a DATE is checked to be a
// calendar date or a span of them here, before anything is loaded); it opens no file and writes
// nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/one_shot.h"
#include "format/format.h"
#include "load/market_loader.h"
#include "load/shard.h"
#include "model/trade_filter.h"

struct CommandLine {
  bool help = false;
  bool version = false;
  LoadSettings load;
  std::string outputFolder = ".";  // where file answers go; "-" writes them to standard output
  bool outputFolderGiven = false;  // -o was on the command line
  Format format = Format::text;
  bool header = true;                        // csv and tsv: a header row above the rows
  bool ascii = false;                        // plots in plain ASCII
  bool full = false;                         // --full: load the whole market before answering
  bool lazy = false;                         // --lazy: the menu too reads stocks as asked
  std::optional<std::uint64_t> memoryLimit;  // what the stocks of a lazy market may hold
  RowOrder order;                            // --sort and --limit, for every tabular answer
  std::vector<Question> questions;           // none: the menu dialogue
  // The days of the moving average of the candles of charts and plots (--average).
  std::size_t averageDays = kDefaultAverageDays;
  TradeFilter filter;                    // --between and --min-volume, for every answer
  std::optional<std::string> codesFile;  // --codes: the stocks of the whole-market answers
  std::optional<Shard> shard;            // --shard: the part of the market this run answers
  bool partial = false;                  // --partial: the rows of the shard's part, as records
  std::vector<std::string> mergeFiles;   // --merge: the partial answers to merge ("-": stdin)

  // True iff the market is read a stock at a time, each when first asked for: the answers read
  // only what they ask about unless --full says otherwise; the menu, whose dialogue starts from
  // the whole market loaded, only with --lazy.
  bool readsLazily() const { return lazy || (!full && !questions.empty()); }
};

// The parsed command line, or the text of what is wrong with it in `error`.
struct ParsedCommandLine {
  std::optional<CommandLine> commandLine;
  std::string error;
};

ParsedCommandLine parseCommandLine(int argc, char** argv);

// The text of --help.
std::string usageText();
