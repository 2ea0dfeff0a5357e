#include "app/program.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/console.h"
#include "app/diagnostics.h"
#include "app/market_opening.h"
#include "app/stock_market.h"
#include "load/filtered_market.h"
#include "load/market_loader.h"
#include "load/shard.h"
#include "os/data_file.h"
#include "os/folder.h"
#include "os/memory.h"
#include "os/terminal.h"

namespace {

constexpr int kAnswered = 0;
constexpr int kNotAnswered = 1;
constexpr int kWrongCommandLine = 2;

// The checks of the command line that look at the file system or at several answers at once,
// made before anything is loaded; false after saying what is wrong.
bool commandLineHolds(const CommandLine& line) {
  if (const std::optional<std::string> problem = folderProblem(line.load.folder, FolderUse::read)) {
    printError("cannot load the market from '" + line.load.folder + "': " + *problem);
    return false;
  }
  bool writesFiles = false;
  std::set<std::string> files;
  for (const Question& question : line.questions) {
    if (question.option->fileName == nullptr) continue;
    writesFiles = true;
    const std::string name = answerFileName(question, line.format, line.filter.window);
    if (line.outputFolder != "-" && !files.insert(name).second) {
      printError("two answers would write " + name + "; nothing was written");
      return false;
    }
  }
  if (const std::optional<std::string> problem =
          oneTableProblem(line.questions, line.format, line.outputFolder)) {
    printError(*problem);
    return false;
  }
  // The folder matters only to a run that writes into it: the menu, which may never write a
  // report, says so when one fails.
  if ((writesFiles || line.outputFolderGiven) && line.outputFolder != "-") {
    if (const std::optional<std::string> problem =
            folderProblem(line.outputFolder, FolderUse::write)) {
      printError("cannot write reports into '" + line.outputFolder + "': " + *problem);
      return false;
    }
  }
  return true;
}

// The text of the stream `in` to its end; nothing when reading it failed.
std::optional<std::string> wholeText(std::istream& in) {
  std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  return text;
}

// The codes of the file of --codes, nothing without one; nothing after telling why it could not
// be read. "-" reads them from standard input, and a pipe (a FIFO, /dev/stdin) is read as it
// comes.
std::optional<std::vector<std::string>> codesOf(const CommandLine& line) {
  if (!line.codesFile) return std::nullopt;
  const std::string& path = *line.codesFile;
  const std::string from = path == "-" ? "standard input" : path;
  std::optional<std::string> text;
  errno = 0;
  if (path == "-") {
    text = wholeText(std::cin);
  } else if (DataFile file = readDataFile(path); file.status == DataFile::Status::read) {
    text = std::string(file.text());
  } else if (file.status == DataFile::Status::notAFile) {
    std::ifstream in(path, std::ios::binary);
    if (in.is_open()) text = wholeText(in);
  } else {
    errno = file.status == DataFile::Status::folder ? EISDIR : file.error;
  }
  if (!text) {
    printError("cannot read the codes of --codes from " + from +
               (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    return std::nullopt;
  }
  return codesListedIn(*text);
}

// True iff `code` is one of the market's that lies outside the run's shard.
bool outsideShard(const ShardCodes* shard, const std::string& code) {
  return shard != nullptr && shard->listed(code) && !shard->holds(code);
}

// The codes a run with --codes or --shard loads: those the whole-market answers go through, and
// those its answers about one stock name but for the codes of other shards, in order and
// distinct.
std::vector<std::string> codesToLoad(const CommandLine& line, std::vector<std::string> codes,
                                     const ShardCodes* shard) {
  for (const Question& question : line.questions) {
    if (question.code && !outsideShard(shard, *question.code)) codes.push_back(*question.code);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

// The codes of --codes that the whole-market answers of a shard go through: those of the shard,
// and in the first shard those the code index does not list, told absent once for all shards.
std::vector<std::string> walkedInShard(const ShardCodes& shard,
                                       const std::vector<std::string>& codes) {
  std::vector<std::string> walked;
  for (const std::string& code : codes) {
    if (shard.holds(code) || (shard.shard().index == 1 && !shard.listed(code))) {
      walked.push_back(code);
    }
  }
  return walked;
}

// Output that could not be written is a failure of the run, said where it can still be read.
// `errorNumber` is the errno of a failure seen earlier, 0 if none.
int checkedOutput(int status, int errorNumber = 0) {
  errno = 0;
  std::cout.flush();
  if (!std::cout.fail() && errorNumber == 0) return status;
  if (errorNumber == 0) errorNumber = errno != 0 ? errno : EIO;
  printError(std::string("cannot write to standard output: ") + std::strerror(errorNumber));
  return kNotAnswered;
}

// How far a run has come, for the line that tells why it stopped.
enum class Stage { starting, loading, answering };

const char* stageText(Stage stage) {
  switch (stage) {
    case Stage::starting:
      break;
    case Stage::loading:
      return "loading the market";
    case Stage::answering:
      return "answering";
  }
  return "starting";
}

// Loads the market as `plan` says and gives the answers the command line asks for, or runs the
// menu.
int run(const CommandLine& line, const MarketPlan& plan,
        const std::optional<std::vector<std::string>>& codes, const ShardCodes* shard,
        Stage& stage) {
  stage = Stage::loading;
  const std::unique_ptr<Market> opened = openMarket(plan);
  stage = Stage::answering;
  // Without a choice of trades or stocks the answers read the market as it was opened.
  std::optional<FilteredMarket> filtered;
  if (!line.filter.keepsAll() || codes) filtered.emplace(*opened, line.filter, codes);
  const Market& market = filtered ? static_cast<const Market&>(*filtered) : *opened;
  if (line.questions.empty()) {
    Console console(std::cin, std::cout, LineEditor::forTerminal(), stdin);
    StockMarket(market, console, line.outputFolder).runMenu();
    if (console.inputErrorNumber() != 0) {
      printError(std::string("cannot read standard input: ") +
                 std::strerror(console.inputErrorNumber()));
      checkedOutput(kAnswered, console.outputErrorNumber());
      return kNotAnswered;
    }
    return checkedOutput(kAnswered, console.outputErrorNumber());
  }
  Console console(std::cin, std::cout);
  // Text is for a person; a code's control bytes must not reach a terminal raw.
  console.maskControlBytes(line.format == Format::text && isTerminal(stdout));
  AnswerStream standardOutput(line.format, line.header);
  const AnswerSetting setting{
      market,     console,    standardOutput, line.format,      line.outputFolder,
      line.ascii, line.order, line.header,    line.averageDays, line.filter.window};
  // Without a code index every answer is one about an empty market, which is not what was asked.
  int status = market.indexReport().codeIndexRead ? kAnswered : kNotAnswered;
  for (const Question& question : line.questions) {
    if (question.code && outsideShard(shard, *question.code)) {
      printError("'" + *question.code + "': not in shard " + shard->shard().toString());
      status = kNotAnswered;
      continue;
    }
    if (!question.option->answer.findAndWrite(setting, question)) status = kNotAnswered;
    if (console.outputFailed()) break;
  }
  if (filtered) {
    for (const std::string& code : filtered->absentCodes()) {
      printError("'" + code + "' of --codes: Stock does not exist.");
      status = kNotAnswered;
    }
  }
  return checkedOutput(status, console.outputErrorNumber());
}

}  // namespace

int runProgram(int argc, char** argv) {
  const ParsedCommandLine parsed = parseCommandLine(argc, argv);
  if (!parsed.commandLine) {
    printUsageError(parsed.error);
    return kWrongCommandLine;
  }
  const CommandLine& line = *parsed.commandLine;
  if (line.help) {
    std::cout << usageText();
    return checkedOutput(kAnswered);
  }
  if (line.version) {
    std::cout << "stockmarket " << STOCKMARKET_VERSION << '\n';
    return checkedOutput(kAnswered);
  }
  if (!commandLineHolds(line)) return kWrongCommandLine;

  // A write past the file size limit then fails like one to a full disk, and the report says
  // so, instead of the signal ending the program half-way through a report.
  std::signal(SIGXFSZ, SIG_IGN);
  tuneMemoryForTheLoader();
  Stage stage = Stage::starting;
  std::optional<MarketPlan> plan;
  try {
    const std::optional<std::vector<std::string>> codes = codesOf(line);
    if (line.codesFile && !codes) return kWrongCommandLine;
    plan = planMarket(line);
    std::optional<ShardCodes> shard;
    if (line.shard) shard.emplace(line.load.folder, readCodeIndex(line.load.folder), *line.shard);
    // A shard's market holds its stocks alone, so its walks go through them without a list.
    const std::optional<std::vector<std::string>> walked =
        shard && codes ? std::optional(walkedInShard(*shard, *codes)) : codes;
    if (walked || shard) {
      plan->load.onlyCodes =
          codesToLoad(line, walked ? *walked : shard->codes(), shard ? &*shard : nullptr);
    }
    return run(line, *plan, walked, shard ? &*shard : nullptr, stage);
  } catch (const std::bad_alloc&) {
    if (plan && plan->lazy) {
      printError(lazyMarketTooLarge(*plan, stageText(stage)));
    } else if (stage == Stage::loading && plan) {
      printError(fullLoadTooLarge(*plan));
    } else {
      printError(std::string("out of memory while ") + stageText(stage));
    }
  } catch (const OutOfDescriptors& outOfDescriptors) {
    // Like memory, a want of descriptors is the program's, not the file's: no answer is given
    // from a market that lacks the file.
    printError(std::string("out of file descriptors while ") + stageText(stage) + ": " +
               outOfDescriptors.what());
  } catch (const DayTooLarge& tooLarge) {
    printError(std::string("cannot load the market: ") + tooLarge.what());
  } catch (const std::system_error& error) {
    printError(std::string("failed while ") + stageText(stage) + ": " + error.what());
  }
  return kNotAnswered;
}
