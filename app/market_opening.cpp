#include "app/market_opening.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "app/diagnostics.h"
#include "format/file_problem_text.h"
#include "load/full_market.h"
#include "load/lazy_market.h"
#include "os/folder.h"
#include "os/terminal.h"
#include "store/stored_day.h"

namespace {

// The line for a file of the market that a read error cut short.
void warnReadError(const LoadReport::FileProblem& file) {
  printError("error reading " + file.path + ": " + std::strerror(file.error) +
             "; the lines before it are kept");
}

// What reading the indexes could not do: a market without a code index is empty.
void warnAboutIndexes(const LoadReport& report, const std::string& folder) {
  if (!report.codeIndexRead && !report.skippedIndexes.empty()) {
    const LoadReport::FileProblem& codeIndex = report.skippedIndexes.front();
    if (codeIndex.kind == LoadReport::FileProblem::Kind::missing) {
      printError("no code_index.txt in " + absoluteFolder(folder) + ": the market is empty");
    } else {
      printError("cannot read " + codeIndex.path + " (" + fileProblemText(codeIndex) +
                 "): the market is empty");
    }
  }
  for (const LoadReport::FileProblem& file : report.readErrors) warnReadError(file);
}

// A line on standard error that counts what a load has read ("loading sales file 5 of 9") while
// it takes longer than a second, for a terminal only; erased once the load is over (done == all),
// so the screen holds only the dialogue. A lazy market counts its stocks the same way each time
// a listing or a check goes through all of them.
class LoadProgress {
 public:
  explicit LoadProgress(std::string what)
      : what(std::move(what)), shown(standardErrorIsTerminal()), start(Clock::now()) {}
  ~LoadProgress() { erase(); }
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;

  void operator()(std::size_t done, std::size_t all) {
    if (!shown) return;
    const Clock::time_point now = Clock::now();
    if (done <= 1) start = now;  // a lazy market's walk may begin long after the market opened
    if (done >= all) {
      erase();
      return;
    }
    if (now - start < std::chrono::seconds(1) || now - lastShown < std::chrono::milliseconds(100)) {
      return;
    }
    lastShown = now;
    drawn = true;
    printProgress(what + " " + std::to_string(done) + " of " + std::to_string(all));
  }

 private:
  using Clock = std::chrono::steady_clock;
  void erase() {
    if (drawn) clearProgress();
    drawn = false;
  }

  std::string what;
  bool shown;
  bool drawn = false;
  Clock::time_point start;
  Clock::time_point lastShown;
};

// In KB below a megabyte, else in MB; rounded up or down as asked.
std::string sizeText(std::uint64_t bytes, bool roundUp) {
  const int shift = bytes < (1 << 20) ? 10 : 20;
  const std::uint64_t up = roundUp ? (std::uint64_t{1} << shift) - 1 : 0;
  return std::to_string((bytes + up) >> shift) + (shift == 10 ? " KB" : " MB");
}

std::unique_ptr<Market> openLazily(const CommandLine& line, const LoadSettings& settings) {
  LazySettings lazy;
  lazy.load = settings;
  lazy.memoryLimit = line.memoryLimit.value_or(defaultMemoryLimit());
  lazy.onReadError = warnReadError;
  lazy.onProgress = [progress = std::make_shared<LoadProgress>("reading stock")](
                        std::size_t done, std::size_t all) { (*progress)(done, all); };
  lazy.onFileChanged = [](const std::string& path) {
    printError(path +
               " changed since the market was opened; its stock is answered as the file is "
               "now");
  };
  // The stock's size is rounded up and the share down, so the line never shows a stock as no
  // larger than what it passed.
  lazy.onStockOverLimit = [limit = lazy.memoryLimit](const std::string& code, std::uint64_t bytes,
                                                     std::uint64_t share) {
    printError("stock " + code + " takes " + sizeText(bytes, true) + ", more than the " +
               sizeText(share, false) + " left for stocks of the " + sizeText(limit, true) +
               " of --memory; it is held all the same");
  };
  return std::make_unique<LazyMarket>(std::move(lazy));
}

// The progress line is erased before the market is handed on, so what follows starts clean.
std::unique_ptr<Market> openWhole(LoadSettings settings) {
  LoadedMarket loaded;
  {
    LoadProgress progress("loading sales file");
    settings.onProgress = [&progress](std::size_t done, std::size_t all) { progress(done, all); };
    loaded = loadMarket(settings);
  }
  return std::make_unique<FullMarket>(std::move(loaded));
}

}  // namespace

std::unique_ptr<Market> openMarket(const CommandLine& line) {
  LoadSettings settings = line.load;
  for (const OneShot& oneShot : line.oneShots) {
    if (oneShot.option->inspectsLines) settings.inspectLines = true;
  }
  std::unique_ptr<Market> market = line.lazy ? openLazily(line, settings) : openWhole(settings);
  warnAboutIndexes(market->indexReport(), settings.folder);
  return market;
}

std::string fullLoadTooLarge(const CommandLine& line) {
  std::string needed;
  try {
    // A trade takes a StoredTrade in memory and its line some 30 bytes in a file.
    const std::uint64_t bytes = salesFileBytes(line.load) / 30 * sizeof(StoredTrade);
    needed = bytes < 1000000000
                 ? " (about " + std::to_string(std::max<std::uint64_t>(1, bytes / 1000000)) +
                       " MB needed)"
                 : " (about " + std::to_string((bytes + 500000000) / 1000000000) + " GB needed)";
  } catch (const std::bad_alloc&) {
    // Too little memory even to list the files: the line goes out without the figure.
  }
  return "out of memory while loading the market" + needed + "; --lazy loads one stock at a time";
}

std::string lazyMarketTooLarge(const CommandLine& line, const std::string& doing) {
  const std::uint64_t limit = line.memoryLimit.value_or(defaultMemoryLimit());
  return "out of memory while " + doing + " (--memory " + sizeText(limit, true) +
         "); a smaller --memory holds fewer stocks";
}
