#include "app/program.h"

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "app/command_line.h"
#include "app/stock_market.h"

namespace {

constexpr int kAnswered = 0;
constexpr int kNotAnswered = 1;
constexpr int kWrongCommandLine = 2;

int wrongCommandLine(const std::string& error) {
  std::cerr << "stockmarket: " << error << "\nTry 'stockmarket --help'.\n";
  return kWrongCommandLine;
}

// True iff reports can be written into `folder`, else says why.
bool canWriteInto(const std::string& folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (status.type() != std::filesystem::file_type::directory) {
    const bool missing = status.type() == std::filesystem::file_type::not_found;
    std::cerr << "stockmarket: cannot write reports into '" << folder
              << (missing ? "': no such folder\n" : "': not a folder\n");
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    std::cerr << "stockmarket: cannot write reports into '" << folder
              << "': " << std::strerror(errno) << '\n';
    return false;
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
      std::cerr << "stockmarket: no code_index.txt in " << absolute(folder)
                << ": the market is empty\n";
    } else {
      std::cerr << "stockmarket: cannot read " << codeIndex.path << " (" << describeSkip(codeIndex)
                << "): the market is empty\n";
    }
  }
  for (const LoadReport::Skipped& file : report.readErrors) {
    std::cerr << "stockmarket: error reading " << file.path << ": " << std::strerror(file.error)
              << "; the lines before it are kept\n";
  }
}

// A line on standard error that counts the sales files while a load takes longer than a second,
// for a terminal only; erased once the load is over, so the screen holds only the dialogue.
class LoadProgress {
 public:
  LoadProgress() : shown(::isatty(STDERR_FILENO) != 0), start(Clock::now()), lastShown(start) {}
  ~LoadProgress() {
    if (drawn) std::cerr << "\r\033[K" << std::flush;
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
    std::cerr << "\rstockmarket: loading sales file " << done << " of " << all << std::flush;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown;
  bool drawn = false;
  Clock::time_point start;
  Clock::time_point lastShown;
};

int answer(StockMarket& market, const OneShot& oneShot) {
  bool answered = false;
  switch (oneShot.kind) {
    case OneShot::Kind::highest:
      answered =
          market.answerExtremePrice(StockMarket::Extreme::highest, oneShot.code, oneShot.date);
      break;
    case OneShot::Kind::lowest:
      answered =
          market.answerExtremePrice(StockMarket::Extreme::lowest, oneShot.code, oneShot.date);
      break;
    case OneShot::Kind::report:
      answered = market.answerPriceChangeReport(oneShot.code, oneShot.date);
      break;
    case OneShot::Kind::list:
      answered = oneShot.code.empty() ? market.listStocks() : market.listTradingDays(oneShot.code);
      break;
    case OneShot::Kind::check:
      answered = market.checkLoad();
      break;
  }
  return answered ? kAnswered : kNotAnswered;
}

// Output that could not be written is a failure of the run, said where it can still be read.
// `errorNumber` is the errno of a failure seen earlier, 0 if none.
int checkedOutput(int status, int errorNumber = 0) {
  errno = 0;
  std::cout.flush();
  if (!std::cout.fail() && errorNumber == 0) return status;
  if (errorNumber == 0) errorNumber = errno != 0 ? errno : EIO;
  std::cerr << "stockmarket: cannot write to standard output: " << std::strerror(errorNumber)
            << '\n';
  return kNotAnswered;
}

// The loader's threads allocate a few large buffers per sales file. With glibc's default of an
// arena per thread, each arena grows its heap a little at a time, and every growth takes the
// process's memory map lock against the page faults of all the other threads: loads of the same
// market then took anything from one to three times as long. One arena that grows by 16 MB at a
// time, with allocations below 32 MB kept in it, makes them steady and fast; the few locks on
// malloc cost nothing next to parsing a file.
void tuneMemoryForTheLoader() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

int failed(const std::string& what) {
  std::cerr << "stockmarket: " << what << '\n';
  return kNotAnswered;
}

// Loads the market and gives the answers the command line asks for, or runs the menu.
int run(const CommandLine& line, const char*& doing) {
  MarketSettings settings{line.load, line.outputFolder, line.oneShots.empty()};
  for (const OneShot& oneShot : line.oneShots) {
    if (oneShot.kind == OneShot::Kind::check) settings.load.inspectLines = true;
  }
  doing = "loading the market";
  std::optional<LoadProgress> progress(std::in_place);
  settings.load.onProgress = [&progress](std::size_t done, std::size_t all) {
    (*progress)(done, all);
  };
  StockMarket market(settings);
  progress.reset();
  warnAboutLoad(market.loadReport(), settings.load.folder);
  doing = "answering";
  if (line.oneShots.empty()) {
    market.runMenu();
    return checkedOutput(kAnswered, market.outputErrorNumber());
  }
  int status = kAnswered;
  for (const OneShot& oneShot : line.oneShots) {
    if (answer(market, oneShot) != kAnswered) status = kNotAnswered;
    if (market.outputFailed()) break;
  }
  return checkedOutput(status, market.outputErrorNumber());
}

}  // namespace

int runProgram(int argc, char** argv) {
  const ParsedCommandLine parsed = parseCommandLine(argc, argv);
  if (!parsed.commandLine) return wrongCommandLine(parsed.error);
  const CommandLine& line = *parsed.commandLine;
  if (line.help) {
    std::cout << usageText();
    return checkedOutput(kAnswered);
  }
  if (line.version) {
    std::cout << "stockmarket " << STOCKMARKET_VERSION << '\n';
    return checkedOutput(kAnswered);
  }
  if (line.outputFolder != "-" && !canWriteInto(line.outputFolder)) return kWrongCommandLine;

  // A write past the file size limit then fails like one to a full disk, and the report says
  // so, instead of the signal ending the program half-way through a report.
  std::signal(SIGXFSZ, SIG_IGN);
  tuneMemoryForTheLoader();
  const char* doing = "starting";
  try {
    return run(line, doing);
  } catch (const std::bad_alloc&) {
    return failed(std::string("out of memory while ") + doing);
  } catch (const DayTooLarge& tooLarge) {
    return failed(std::string("cannot load the market: ") + tooLarge.what());
  } catch (const std::system_error& error) {
    return failed(std::string("failed while ") + doing + ": " + error.what());
  }
}
