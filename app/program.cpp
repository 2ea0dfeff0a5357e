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

#include "app/answer_file.h"
#include "app/command_line.h"
#include "app/console.h"
#include "app/diagnostics.h"
#include "app/input_file.h"
#include "app/market_opening.h"
#include "app/shard_streams.h"
#include "app/stock_market.h"
#include "load/filtered_market.h"
#include "load/full_market.h"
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
  const bool opensMarket = line.mergeFiles.empty();
  if (const std::optional<std::string> problem =
          opensMarket ? folderProblem(line.load.folder, FolderUse::read) : std::nullopt) {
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

// The codes of the file of --codes, nothing without one; nothing after telling why it could not
// be read.
std::optional<std::vector<std::string>> codesOf(const CommandLine& line) {
  if (!line.codesFile) return std::nullopt;
  const std::string& path = *line.codesFile;
  int error = 0;
  const std::optional<std::string> text = readInputFile(path, error);
  if (!text) {
    printError("cannot read the codes of --codes from " +
               (path == "-" ? std::string("standard input") : path) +
               (error != 0 ? std::string(": ") + std::strerror(error) : ""));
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

// Tells the listed codes of --codes that the market has no stock of; true iff there were any.
bool tellAbsentCodes(const FilteredMarket& filtered) {
  const std::vector<std::string> absent = filtered.absentCodes();
  for (const std::string& code : absent) {
    printErrorAbout({ErrorSubject::Kind::stock, code},
                    "'" + code + "' of --codes: Stock does not exist.");
  }
  return !absent.empty();
}

// What the answers of a run share, but the market and the places they write to.
AnswerSetting settingOf(const CommandLine& line, const Market& market, Console& console,
                        AnswerStream& standardOutput, const ShardCodes* shard = nullptr) {
  // Text is for a person; a code's control bytes must not reach a terminal raw.
  console.maskControlBytes(line.format == Format::text && isTerminal(stdout));
  return {market,
          console,
          standardOutput,
          line.format,
          line.outputFolder,
          line.ascii,
          line.order,
          line.header,
          line.averageDays,
          line.filter.window,
          line.partial ? shard : nullptr};
}

// Writes the partial answer of a shard's run to standard output: the rows of its part of each
// answer, the lines `lines` gathered (told to it until `diverted` ends, here) and the status one
// run would end with, `status` so far; the status of writing it.
int writePartialAnswer(const CommandLine& line, const AnswerSetting& setting,
                       const ShardCodes& shard, ShardLines& lines,
                       std::optional<DivertedErrors>& diverted, const FilteredMarket* filtered,
                       int status) {
  Output out = consoleOutput(setting.console);
  writePartialStart(
      out, {shard.shard().index, shard.shard().count, partialQuestions(line), shard.dealtFrom()});
  for (std::size_t i = 0; i < line.questions.size(); ++i) {
    const Question& question = line.questions[i];
    lines.enter(PartialLine::Stage::answering, i);
    if (!question.option->answer.sharded(question)->writePartial(setting, question, i, out)) {
      status = kNotAnswered;
    }
  }
  lines.enter(PartialLine::Stage::closing);
  if (filtered != nullptr && tellAbsentCodes(*filtered)) status = kNotAnswered;
  diverted.reset();
  for (const PartialLine& told : lines.lines()) writePartialLine(out, told);
  writePartialEnd(out, status);
  out.finish();
  return checkedOutput(kAnswered, setting.console.outputErrorNumber());
}

// Loads the market as `plan` says and gives the answers the command line asks for, their
// shard's part of them with --partial, or runs the menu.
int run(const CommandLine& line, const MarketPlan& plan,
        const std::optional<std::vector<std::string>>& codes, const ShardCodes* shard,
        Stage& stage) {
  // A shard's partial answer carries the lines its run tells, from the market's opening on.
  std::optional<ShardLines> lines;
  std::optional<DivertedErrors> diverted;
  if (line.partial) {
    lines.emplace(*shard);
    diverted.emplace(
        [&lines](ErrorSubject subject, std::string_view text) { lines->take(subject, text); });
  }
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
  AnswerStream standardOutput(line.format, line.header);
  const AnswerSetting setting = settingOf(line, market, console, standardOutput, shard);
  // Without a code index every answer is one about an empty market, which is not what was asked.
  int status = market.indexReport().codeIndexRead ? kAnswered : kNotAnswered;
  if (lines) {
    return writePartialAnswer(line, setting, *shard, *lines, diverted,
                              filtered ? &*filtered : nullptr, status);
  }
  for (const Question& question : line.questions) {
    if (question.code && outsideShard(shard, *question.code)) {
      printError("'" + *question.code + "': not in shard " + shard->shard().toString());
      status = kNotAnswered;
      continue;
    }
    if (!question.option->answer.findAndWrite(setting, question)) status = kNotAnswered;
    if (console.outputFailed()) break;
  }
  if (filtered && tellAbsentCodes(*filtered)) status = kNotAnswered;
  return checkedOutput(status, console.outputErrorNumber());
}

// Gives the answers that the partial answers of --merge make, reading no market.
int merge(const CommandLine& line) {
  const FullMarket none{LoadedMarket{}};
  Console console(std::cin, std::cout);
  AnswerStream standardOutput(line.format, line.header);
  const AnswerSetting setting = settingOf(line, none, console, standardOutput);
  return checkedOutput(mergeShards(line, setting), console.outputErrorNumber());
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
    // A merge reads the partial answers alone: not the market, nor the codes its shards read.
    if (!line.mergeFiles.empty()) return merge(line);
    const std::optional<std::vector<std::string>> codes = codesOf(line);
    if (line.codesFile && !codes) return kWrongCommandLine;
    plan = planMarket(line);
    std::optional<ShardCodes> shard;
    if (line.shard || line.partial) {
      shard.emplace(readCodeIndex(line.load.folder), line.shard.value_or(Shard{}), codes);
    }
    // A shard's market holds its stocks alone, so its walks go through them without a list.
    const std::optional<std::vector<std::string>> walked =
        shard && codes ? std::optional(walkedInShard(*shard, *codes)) : codes;
    if (walked || shard) {
      // A run whose answers each name a stock reads those alone (planMarket), in a shard too.
      const std::vector<std::string> base = walked                 ? *walked
                                            : plan->load.onlyCodes ? std::vector<std::string>()
                                                                   : shard->codes();
      plan->load.onlyCodes = codesToLoad(line, base, shard ? &*shard : nullptr);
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
