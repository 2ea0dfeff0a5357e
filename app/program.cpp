#include "app/program.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "app/command_line.h"
#include "app/console.h"
#include "app/diagnostics.h"
#include "app/market_opening.h"
#include "app/stock_market.h"
#include "load/market_loader.h"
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
    const std::string name = question.option->fileName(question, line.format);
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
int run(const CommandLine& line, const MarketPlan& plan, Stage& stage) {
  stage = Stage::loading;
  const std::unique_ptr<Market> opened = openMarket(line, plan);
  const Market& market = *opened;
  stage = Stage::answering;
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
  const AnswerSetting setting{market,      console,           standardOutput,
                              line.format, line.outputFolder, line.ascii,
                              line.order,  line.header,       line.averageDays};
  // Without a code index every answer is one about an empty market, which is not what was asked.
  int status = market.indexReport().codeIndexRead ? kAnswered : kNotAnswered;
  for (const Question& question : line.questions) {
    if (!question.option->answer.findAndWrite(setting, question)) status = kNotAnswered;
    if (console.outputFailed()) break;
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
    plan = planMarket(line);
    return run(line, *plan, stage);
  } catch (const std::bad_alloc&) {
    if (line.lazy && plan) {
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
