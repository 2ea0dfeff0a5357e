#include "app/market_opening.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/diagnostics.h"
#include "format/file_problem_text.h"
#include "load/full_market.h"
#include "load/lazy_market.h"
#include "load/market_file.h"
#include "os/folder.h"
#include "os/terminal.h"
#include "store/stored_day.h"

namespace {

// The line for a file of the market that a read error cut short.
void warnReadError(const LoadReport::FileProblem& file) {
  printErrorAbout({ErrorSubject::Kind::file, file.path, file.entry},
                  "error reading " + file.path + ": " + std::strerror(file.error) +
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

// In MB, rounded to the nearest, at least 1; in GB, rounded, from 1000 MB.
std::string neededText(std::uint64_t bytes) {
  if (bytes >= 1000000000) return std::to_string((bytes + 500000000) / 1000000000) + " GB";
  return std::to_string(std::max<std::uint64_t>(1, bytes / 1000000)) + " MB";
}

// The settings of `plan` on the calling thread alone: after running out of memory, the figures of
// the line are found without starting threads.
LoadSettings alone(const MarketPlan& plan) {
  LoadSettings settings = plan.load;
  settings.threads = 1;
  return settings;
}

// What the stocks of sales files of `lines` that can be trades hold in memory: a trade takes a
// StoredTrade, and what else the files hold takes nothing.
std::uint64_t heldBytesOfTradeLines(std::uint64_t lines) { return lines * sizeof(StoredTrade); }

// What the program takes beside the market under an address space limit: its own mappings and
// those of the threads it loads with. Without such a limit neither counts against the memory.
std::uint64_t besideTheMarket(const MarketPlan& plan, unsigned threads, unsigned others) {
  if (!plan.threads.limit) return 0;
  return plan.threads.programBytes + workerAddressSpaceBytes(threads, others);
}

std::unique_ptr<Market> openLazily(const MarketPlan& plan) {
  LazySettings lazy;
  lazy.load = plan.load;
  lazy.memoryLimit = plan.memoryLimit;
  // The answers read their stocks at once: stamping every file of the market would be work for
  // a change that could come only in the moments before the read.
  lazy.stampAtOpening = plan.menu;
  lazy.onReadError = warnReadError;
  lazy.onProgress = [progress = std::make_shared<LoadProgress>("reading stock")](
                        std::size_t done, std::size_t all) { (*progress)(done, all); };
  lazy.onFileChanged = [](const std::string& path, std::uint64_t entry) {
    printErrorAbout({ErrorSubject::Kind::file, path, entry},
                    path +
                        " changed since the market was opened; its stock is answered as the file "
                        "is now");
  };
  // The stock's size is rounded up and the share down, so the line never shows a stock as no
  // larger than what it passed.
  lazy.onStockOverLimit = [limit = lazy.memoryLimit](const std::string& code, std::uint64_t bytes,
                                                     std::uint64_t share) {
    printErrorAbout({ErrorSubject::Kind::stock, code},
                    "stock " + code + " takes " + sizeText(bytes, true) + ", more than the " +
                        sizeText(share, false) + " left for stocks of the " +
                        sizeText(limit, true) + " of --memory; it is held all the same");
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

// The earlier of two first days, an open side (nothing) before any; with `later`, of last days.
std::optional<Date> outer(const std::optional<Date>& a, const std::optional<Date>& b, bool later) {
  if (!a || !b) return std::nullopt;
  return (later ? *a < *b : *b < *a) ? b : a;
}

// The days whose trades the answers of `questions` read, from the earliest first day asked to
// the latest last: nothing when one of them reads days beyond its span, or every day. A run of
// such answers need not parse the trades of other days beyond their date.
std::optional<DateSpan> daysRead(const std::vector<Question>& questions) {
  std::optional<DateSpan> days;
  for (const Question& question : questions) {
    if (question.option->reading != Reading::spanAlone || !question.span.isOrdered()) {
      return std::nullopt;
    }
    if (!days) {
      days = question.span;
    } else {
      days->first = outer(days->first, question.span.first, false);
      days->last = outer(days->last, question.span.last, true);
    }
  }
  if (days && !days->first && !days->last) return std::nullopt;
  return days;
}

// The codes the answers of `questions` name, sorted and distinct, when every one of them is
// about one stock; else nothing. A run of such answers need not read the other codes' sales
// indexes, as it reads none of their stocks.
std::optional<std::vector<std::string>> codesRead(const std::vector<Question>& questions) {
  std::vector<std::string> codes;
  for (const Question& question : questions) {
    if (!question.code) return std::nullopt;
    codes.push_back(*question.code);
  }
  if (codes.empty()) return std::nullopt;
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace

MarketPlan planMarket(const CommandLine& line) {
  MarketPlan plan;
  plan.load = line.load;
  for (const Question& question : line.questions) {
    if (question.option->reading == Reading::everyLine) plan.load.inspectLines = true;
  }
  plan.lazy = line.readsLazily();
  plan.fullAsked = line.full;
  plan.menu = line.questions.empty();
  if (plan.lazy) {
    // --full keeps the whole load, which the answers read this way are held to.
    plan.load.daysKept = daysRead(line.questions);
    if (!plan.load.onlyCodes) plan.load.onlyCodes = codesRead(line.questions);
    plan.memoryLimit = line.memoryLimit.value_or(defaultMemoryLimit(plan.load));
    plan.threads = planThreads(plan.load, plan.memoryLimit, kLazyMarketOwnThreads);
  } else {
    plan.threads = planThreads(plan.load, std::nullopt);
  }
  plan.load.threads = plan.threads.threads;
  if (line.load.threads != 0 && plan.threads.threads < plan.threads.asked) {
    printError("loading with " + std::to_string(plan.threads.threads) +
               (plan.threads.threads == 1 ? " thread" : " threads") + ", not " +
               std::to_string(plan.threads.asked) + ": the address space limit of " +
               sizeText(*plan.threads.limit, false) + " leaves room for no more beside " +
               (plan.lazy ? "--memory " + sizeText(plan.memoryLimit, true) : "the market"));
  }
  return plan;
}

std::unique_ptr<Market> openMarket(const MarketPlan& plan) {
  std::unique_ptr<Market> market = plan.lazy ? openLazily(plan) : openWhole(plan.load);
  warnAboutIndexes(market->indexReport(), plan.load.folder);
  return market;
}

std::string fullLoadTooLarge(const MarketPlan& plan) {
  const unsigned threads = plan.threads.threads;
  std::string needed;
  try {
    const std::uint64_t bytes =
        heldBytesOfTradeLines(salesFileTradeLines(alone(plan))) + besideTheMarket(plan, threads, 0);
    needed = " (about " + neededText(bytes) + " needed" +
             (threads > 1 ? " with " + std::to_string(threads) + " threads" : "") + ")";
  } catch (const std::bad_alloc&) {
    // Too little memory even to list the files: the line goes out without the figure.
  } catch (const OutOfDescriptors&) {
    // Nor without a descriptor to count their lines.
  }
  // The answers read a stock at a time but for --full; the menu does with --lazy.
  const char* lazily = plan.fullAsked ? "; without --full the answers read one stock at a time"
                                      : "; --lazy loads one stock at a time";
  return "out of memory while loading the market" + needed + lazily +
         (threads > 1 ? ", and a smaller -j starts fewer threads" : "");
}

std::string lazyMarketTooLarge(const MarketPlan& plan, const std::string& doing) {
  const unsigned threads = plan.threads.threads;
  const std::string held = "out of memory while " + doing + " (--memory " +
                           sizeText(plan.memoryLimit, true) +
                           (threads > 1 ? ", " + std::to_string(threads) + " threads" : "") + ")";
  std::optional<std::uint64_t> largest;
  try {
    largest = heldBytesOfTradeLines(largestStockTradeLines(alone(plan)));
  } catch (const std::bad_alloc&) {
    // Too little memory even to list the files: the advice goes without the figure.
  } catch (const OutOfDescriptors&) {
    // Nor without a descriptor to count their lines.
  }
  // What reading the largest stock needs alone, on the one thread; past the limit nothing but a
  // larger limit helps.
  const std::optional<std::uint64_t> needed =
      largest
          ? std::optional<std::uint64_t>(*largest + besideTheMarket(plan, 1, kLazyMarketOwnThreads))
          : std::nullopt;
  const bool oneStockFits = !needed || !plan.threads.limit || *needed <= *plan.threads.limit;
  std::string helps;
  // A --memory below one stock holds that stock alone all the same: less would not help.
  if (oneStockFits && (!largest || plan.memoryLimit > *largest)) {
    helps = "a smaller --memory holds fewer stocks";
  }
  if (oneStockFits && threads > 1) {
    helps += (helps.empty() ? "" : ", and ") + std::string("a smaller -j starts fewer threads");
  }
  if (!helps.empty()) return held + "; " + helps;
  if (!needed) return held;
  return held + "; reading its largest stock needs about " + neededText(*needed);
}
