#include "app/program.h"

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <filesystem>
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
#include "app/stock_market.h"
#include "load/full_market.h"
#include "load/lazy_market.h"

namespace {

constexpr int kAnswered = 0;
constexpr int kNotAnswered = 1;
constexpr int kWrongCommandLine = 2;

// Why `folder` cannot be used, with `access` the rights it needs; nothing when it can.
std::optional<std::string> folderProblem(const std::string& folder, int access) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (status.type() == std::filesystem::file_type::not_found) return "no such folder";
  if (status.type() != std::filesystem::file_type::directory) return "not a folder";
  if (::access(folder.c_str(), access) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

// The checks of the command line that look at the file system or at several answers at once,
// made before anything is loaded; false after saying what is wrong.
bool commandLineHolds(const CommandLine& line) {
  if (const std::optional<std::string> problem = folderProblem(line.load.folder, R_OK | X_OK)) {
    printError("cannot load the market from '" + line.load.folder + "': " + *problem);
    return false;
  }
  bool writesFiles = false;
  std::set<std::string> files;
  for (const OneShot& oneShot : line.oneShots) {
    if (oneShot.kind->fileName == nullptr) continue;
    writesFiles = true;
    const std::string name = oneShot.kind->fileName(oneShot, line.format);
    if (line.outputFolder != "-" && !files.insert(name).second) {
      printError("two answers would write " + name + "; nothing was written");
      return false;
    }
  }
  // The folder matters only to a run that writes into it: the menu, which may never write a
  // report, says so when one fails.
  if ((writesFiles || line.outputFolderGiven) && line.outputFolder != "-") {
    if (const std::optional<std::string> problem =
            folderProblem(line.outputFolder, W_OK | X_OK)) {
      printError("cannot write reports into '" + line.outputFolder + "': " + *problem);
      return false;
    }
  }
  return true;
}

std::string absolute(const std::string& folder) {
  std::error_code error;
  std::string path = std::filesystem::absolute(folder, error).lexically_normal().string();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return error ? folder : path;
}

// What loading could not do that a user should hear of even in the dialogue.
void warnAboutLoad(const LoadReport& report, const std::string& folder) {
  if (!report.codeIndexRead && !report.skippedIndexes.empty()) {
    const LoadReport::Skipped& codeIndex = report.skippedIndexes.front();
    if (codeIndex.status == DataFile::Status::missing) {
      printError("no code_index.txt in " + absolute(folder) + ": the market is empty");
    } else {
      printError("cannot read " + codeIndex.path + " (" + describeSkip(codeIndex) +
                 "): the market is empty");
    }
  }
  for (const LoadReport::Skipped& file : report.readErrors) {
    printError("error reading " + file.path + ": " + std::strerror(file.error) +
               "; the lines before it are kept");
  }
}

// A line on standard error that counts the sales files while a load takes longer than a second,
// for a terminal only; erased once the load is over, so the screen holds only the dialogue.
class LoadProgress {
 public:
  LoadProgress() : shown(::isatty(STDERR_FILENO) != 0), start(Clock::now()), lastShown(start) {}
  ~LoadProgress() {
    if (drawn) clearProgress();
  }
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;

  void operator()(std::size_t done, std::size_t all) {
    if (!shown) return;
    const Clock::time_point now = Clock::now();
    if (now - start < std::chrono::seconds(1) || now - lastShown < std::chrono::milliseconds(100)) {
      return;
    }
    lastShown = now;
    drawn = true;
    printProgress("loading sales file " + std::to_string(done) + " of " + std::to_string(all));
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown;
  bool drawn = false;
  Clock::time_point start;
  Clock::time_point lastShown;
};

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

// The loader's threads allocate a few large buffers per sales file, and on a wide market a small
// vector and map node per tiny file. With glibc's default of an arena per thread, each arena grows
// its heap a little at a time, and every growth takes the process's memory map lock against the
// page faults of all the other threads: loads of the same market then took anything from one to
// three times as long. One arena made them steady but made every small allocation of every
// worker queue on its lock, which halved the speed-up on a market of a million tiny files. Four
// arenas that grow by 16 MB at a time, with allocations below 32 MB kept in them, are both steady
// and fast (docs/performance.md has the figures).
void tuneMemoryForTheLoader() {
  mallopt(M_ARENA_MAX, 4);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

// The market the answers ask, and whether it has a code index.
struct OpenMarket {
  std::unique_ptr<Market> market;
  bool codeIndexRead;
};

OpenMarket openLazily(const CommandLine& line, const LoadSettings& settings) {
  LazySettings lazy{settings, line.memoryLimit.value_or(defaultMemoryLimit()), nullptr, nullptr};
  lazy.onReadError = [](const LoadReport::Skipped& file) {
    printError("error reading " + file.path + ": " + std::strerror(file.error) +
               "; the lines before it are kept");
  };
  // In KB below a megabyte, else in MB. The stock's size is rounded up and the share down, so
  // the line never shows a stock as no larger than what it passed.
  const auto sizeText = [](std::uint64_t bytes, bool roundUp) {
    const int shift = bytes < (1 << 20) ? 10 : 20;
    const std::uint64_t up = roundUp ? (std::uint64_t{1} << shift) - 1 : 0;
    return std::to_string((bytes + up) >> shift) + (shift == 10 ? " KB" : " MB");
  };
  lazy.onStockOverLimit = [sizeText, limit = lazy.memoryLimit](
                              const std::string& code, std::uint64_t bytes, std::uint64_t share) {
    printError("stock " + code + " takes " + sizeText(bytes, true) + ", more than the " +
               sizeText(share, false) + " left for stocks of the " + sizeText(limit, true) +
               " of --memory; it is held all the same");
  };
  auto market = std::make_unique<LazyMarket>(std::move(lazy));
  warnAboutLoad(market->indexReport(), settings.folder);
  const bool codeIndexRead = market->indexReport().codeIndexRead;
  return {std::move(market), codeIndexRead};
}

// Loads the market the command line names (or, with --lazy, its indexes).
OpenMarket open(const CommandLine& line) {
  LoadSettings settings = line.load;
  for (const OneShot& oneShot : line.oneShots) {
    if (oneShot.kind->inspectsLines) settings.inspectLines = true;
  }
  if (line.lazy) return openLazily(line, settings);
  std::optional<LoadProgress> progress(std::in_place);
  settings.onProgress = [&progress](std::size_t done, std::size_t all) { (*progress)(done, all); };
  auto market = std::make_unique<FullMarket>(loadMarket(settings));
  progress.reset();
  warnAboutLoad(market->loadReport(), settings.folder);
  const bool codeIndexRead = market->loadReport().codeIndexRead;
  return {std::move(market), codeIndexRead};
}

// The out-of-memory line of a full load, with what the market would need and the way out.
std::string fullLoadTooLarge(const CommandLine& line) {
  std::string needed;
  try {
    // A trade takes 48 bytes in memory and its line some 30 in a file.
    const std::uint64_t bytes = salesFileBytes(line.load) / 30 * 48;
    needed = bytes < 1000000000
                 ? " (about " + std::to_string(std::max<std::uint64_t>(1, bytes / 1000000)) +
                       " MB needed)"
                 : " (about " + std::to_string((bytes + 500000000) / 1000000000) + " GB needed)";
  } catch (const std::bad_alloc&) {
    // Too little memory even to list the files: the line goes out without the figure.
  }
  return "out of memory while loading the market" + needed + "; --lazy loads one stock at a time";
}

// Loads the market and gives the answers the command line asks for, or runs the menu.
int run(const CommandLine& line, const char*& doing) {
  doing = "loading the market";
  const OpenMarket opened = open(line);
  const Market& market = *opened.market;
  doing = "answering";
  if (line.oneShots.empty()) {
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
  const AnswerSetting setting{market, console, line.format, line.outputFolder, line.ascii};
  // Without a code index every answer is one about an empty market, which is not what was asked.
  int status = opened.codeIndexRead ? kAnswered : kNotAnswered;
  for (const OneShot& oneShot : line.oneShots) {
    if (!oneShot.kind->answer(setting, oneShot)) status = kNotAnswered;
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
  const char* doing = "starting";
  try {
    return run(line, doing);
  } catch (const std::bad_alloc&) {
    if (!line.lazy && std::string(doing) == "loading the market") {
      printError(fullLoadTooLarge(line));
    } else {
      printError(std::string("out of memory while ") + doing);
    }
  } catch (const DayTooLarge& tooLarge) {
    printError(std::string("cannot load the market: ") + tooLarge.what());
  } catch (const std::system_error& error) {
    printError(std::string("failed while ") + doing + ": " + error.what());
  }
  return kNotAnswered;
}
