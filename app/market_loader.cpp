#include "app/market_loader.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/data_file.h"
#include "model/transaction.h"
#include "store/sorted_run.h"

namespace {

struct SalesFile {
  std::string code;
  std::string path;
};

// The trades of one date from one sales file, as a sorted run.
struct DayRun {
  Date date;
  std::vector<Transaction> trades;
};

std::string pathIn(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + "/" + name;
}

// The non-empty lines of an index file; none when it cannot be read.
std::vector<std::string> namesListedIn(const std::string& path) {
  const DataFile index = readDataFile(path);
  std::vector<std::string> names;
  forEachLine(index.text, [&names](std::string_view line) {
    if (!line.empty()) names.emplace_back(line);  // an empty name names no file of the data set
  });
  return names;
}

// Cuts a sorted run into one run per date; a file of one date is handed on without a copy.
std::vector<DayRun> splitByDate(std::vector<Transaction> trades) {
  std::vector<DayRun> days;
  if (trades.empty()) return days;
  if (trades.front().getDate() == trades.back().getDate()) {
    if (trades.capacity() > trades.size() + trades.size() / 8) trades.shrink_to_fit();
    days.push_back({trades.front().getDate(), std::move(trades)});
    return days;
  }
  for (auto first = trades.begin(); first != trades.end();) {
    const Date date = first->getDate();
    const auto last = std::find_if(first, trades.end(),
                                   [&date](const Transaction& t) { return !(t.getDate() == date); });
    days.push_back({date, std::vector<Transaction>(first, last)});
    first = last;
  }
  return days;
}

// Reads and parses one sales file into sorted runs, one per date.
std::vector<DayRun> parseSalesFile(const std::string& path) {
  DataFile file = readDataFile(path);
  const std::string_view text = file.text;
  std::vector<Transaction> trades;
  trades.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  int lineNumber = 0;
  forEachLine(text, [&](std::string_view line) {
    if (++lineNumber <= 2 || line.empty()) return;  // two header lines, whatever they hold
    trades.emplace_back(line);
  });
  file = DataFile();  // the text is done with; free it before sorting
  sortKeepingFirst(trades);
  return splitByDate(std::move(trades));
}

// Runs produce(0), ..., produce(count - 1) on `threads` workers and hands each result to consume
// on the calling thread, in index order. Workers run at most a window of tasks ahead of the
// consumer, so only a few results wait in memory. An exception from produce reaches the caller
// when its turn comes; one from consume stops the workers.
template <typename Result, typename Produce, typename Consume>
void produceInParallelConsumeInOrder(std::size_t count, unsigned threads, Produce produce,
                                     Consume consume) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) consume(produce(i));
    return;
  }
  const std::size_t window = 2 * static_cast<std::size_t>(threads);
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<Result>> results(count);
  std::vector<std::exception_ptr> failures(count);
  std::vector<char> done(count, 0);
  std::size_t next = 0;
  std::size_t consumed = 0;
  bool stopping = false;

  const auto work = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || next >= count || next < consumed + window; });
      if (stopping || next >= count) return;
      const std::size_t task = next++;
      lock.unlock();
      std::optional<Result> result;
      std::exception_ptr failure;
      try {
        result.emplace(produce(task));
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      results[task] = std::move(result);
      failures[task] = failure;
      done[task] = 1;
      changed.notify_all();
    }
  };

  std::vector<std::thread> workers;
  // Stops and joins the workers however this function is left.
  struct Joiner {
    std::vector<std::thread>& workers;
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stopping;
    ~Joiner() {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      changed.notify_all();
      for (std::thread& worker : workers) worker.join();
    }
  } joiner{workers, mutex, changed, stopping};
  try {
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);
  } catch (const std::system_error&) {
    if (workers.empty()) throw;  // fewer workers than asked for still do the whole job
  }

  for (std::size_t task = 0; task < count; ++task) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return done[task] != 0; });
    std::optional<Result> result = std::move(results[task]);
    const std::exception_ptr failure = failures[task];
    consumed = task + 1;
    lock.unlock();
    changed.notify_all();
    if (failure) std::rethrow_exception(failure);
    consume(std::move(*result));
  }
}

unsigned threadsFor(const LoadSettings& settings) {
  if (settings.threads != 0) return settings.threads;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace

std::map<std::string, Stock> loadMarket(const LoadSettings& settings) {
  std::vector<SalesFile> salesFiles;
  for (const std::string& code : namesListedIn(pathIn(settings.folder, "code_index.txt"))) {
    const std::string codeFolder = pathIn(settings.folder, code);
    for (const std::string& name : namesListedIn(codeFolder + "/sales_index.txt")) {
      salesFiles.push_back({code, codeFolder + "/" + name});
    }
  }

  // Each code's days, each as the runs of the files that hold it, in load order.
  std::map<std::string, std::map<Date, std::vector<std::vector<Transaction>>>> runsByCode;
  std::size_t fileNumber = 0;
  produceInParallelConsumeInOrder<std::vector<DayRun>>(
      salesFiles.size(), threadsFor(settings),
      [&salesFiles](std::size_t i) { return parseSalesFile(salesFiles[i].path); },
      [&](std::vector<DayRun> days) {
        const std::string& code = salesFiles[fileNumber++].code;
        if (days.empty()) return;
        auto& runsByDate = runsByCode[code];
        for (DayRun& day : days) runsByDate[day.date].push_back(std::move(day.trades));
      });

  std::map<std::string, Stock> stocks;
  for (auto& [code, runsByDate] : runsByCode) {
    Stock& stock = stocks.try_emplace(code, code).first->second;
    for (auto& [date, runs] : runsByDate) {
      stock.addTrades(date, BinarySearchTree<Transaction>(mergeKeepingFirst(std::move(runs))));
    }
    runsByDate.clear();  // the trades now live in the stock
  }
  return stocks;
}
