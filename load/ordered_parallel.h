#pragma once

// The loader's one piece of concurrency machinery: tasks produced on worker threads and consumed
// on the calling thread strictly in task order, so that what the consumer builds never depends on
// the number of threads or on which worker finished first. Workers take consecutive tasks in
// batches of about a given cost and hand each batch over whole, so the lock is taken and a thread
// woken once a batch, not once a task: a market of a million small files is a million tasks.
// Workers run at most a window of batches ahead of the consumer, so only a few batches wait in
// memory at any time. Nothing a worker throws ends the program: a failure of its own (memory for
// the bookkeeping of a batch) stops the workers and reaches the caller as a task's failure does.
// Cost: O(count) calls of produce and consume, O(batches) lock round trips.

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "os/thread_name.h"

// How produceInParallelConsumeInOrder cuts the tasks into batches.
struct Batching {
  // What a batch should cost, in the units of the cost function. The size of the next batch is
  // this over the mean cost of the tasks done so far: the cost of a task is known only once it
  // is done (a file's size once it is read), and neighbouring tasks tend to cost alike.
  std::uint64_t budget = 1;
  // Of the tasks not yet handed out, a batch takes at most 1 / (this times the workers), so the
  // last batches are small and no worker is left alone with a long one at the end.
  unsigned sharesPerWorker = 4;
};

namespace ordered_parallel_detail {

// The whole job on the calling thread, one task after another: the same order without threads.
template <typename Produce, typename Consume>
void runInOrder(std::size_t count, Produce& produce, Consume& consume) {
  for (std::size_t i = 0; i < count; ++i) consume(i, produce(i));
}

// Consecutive tasks handed to one worker, and what came of them.
template <typename Result>
struct Batch {
  std::size_t first = 0;
  std::vector<Result> results;  // of tasks first, first + 1, ...
  std::exception_ptr failure;   // of the task after the last result, if one failed
  bool done = false;
};

// The workers and the window of batches between them and the consumer. What follows `mutex_` is
// shared and read or written only under it, but for `workers_`, the calling thread's alone; a
// batch's results are made without the lock and filed under it. The destructor stops and joins
// the workers however the run is left.
template <typename Result, typename Produce, typename Cost, typename Consume>
class OrderedRun {
 public:
  OrderedRun(std::size_t count, unsigned threads, Batching batching, Produce& produce, Cost& cost,
             Consume& consume, const char* workerName)
      : count_(count),
        threads_(threads),
        batching_(batching),
        produce_(produce),
        cost_(cost),
        consume_(consume),
        workerName_(workerName),
        window_(2 * static_cast<std::size_t>(threads)) {}
  OrderedRun(const OrderedRun&) = delete;
  OrderedRun& operator=(const OrderedRun&) = delete;
  ~OrderedRun() { stopAndJoin(); }

  // Starts up to `threads` workers and returns how many started. Fewer workers than asked for
  // still do the whole job; with none to be had (no room for a stack under an address space
  // limit) the caller does it alone.
  unsigned startWorkers() {
    try {
      for (unsigned i = 0; i < threads_; ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
    return static_cast<unsigned>(workers_.size());
  }

  // Hands every result to consume, in task order, as the batches come in.
  void consumeAll() {
    for (std::size_t consumed = 0; consumed < count_;) {
      Batch<Result> batch = takeOldestBatch();
      for (Result& result : batch.results) consume_(consumed++, std::move(result));
      if (batch.failure) std::rethrow_exception(batch.failure);
    }
  }

 private:
  // What a worker made of one batch, before it takes the lock to hand it over.
  struct Produced {
    std::vector<Result> results;
    std::exception_ptr failure;
    std::uint64_t cost = 0;
  };

  // An exception that leaves a thread's body ends the program; the worker's own failures (a batch
  // it could not make room for) go to the consumer instead.
  void work() {
    nameThisThread(workerName_);
    try {
      workOnBatches();
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!workerFailure_) workerFailure_ = std::current_exception();
      batchDone_.notify_one();
    }
  }

  void workOnBatches() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      roomMade_.wait(lock,
                     [&] { return stopping_ || next_ >= count_ || batches_.size() < window_; });
      if (stopping_ || next_ >= count_) return;
      Batch<Result>& batch = handOutBatch();
      const std::size_t first = batch.first;
      const std::size_t end = next_;
      lock.unlock();
      Produced produced = produceBatch(first, end);
      lock.lock();
      handOver(batch, std::move(produced));
    }
  }

  // Puts the next tasks in a batch at the back of the window. REQUIRES: the lock is held and
  // next_ < count_.
  Batch<Result>& handOutBatch() {
    Batch<Result>& batch = batches_.emplace_back();  // a deque keeps references across it
    batch.first = next_;
    next_ += batchSize();
    return batch;
  }

  // The size of the next batch. REQUIRES: the lock is held and next_ < count_.
  std::size_t batchSize() const {
    assert(next_ < count_);
    const std::size_t left = count_ - next_;
    const std::size_t share =
        left / (static_cast<std::size_t>(batching_.sharesPerWorker) * threads_);
    std::size_t size = 1;  // until a task is done nothing is known of the costs
    if (tasksDone_ > 0) {
      const double mean = static_cast<double>(costDone_) / static_cast<double>(tasksDone_);
      const double fits = static_cast<double>(batching_.budget) / std::max(mean, 1.0);
      size = fits >= static_cast<double>(left) ? left : static_cast<std::size_t>(fits);
    }
    return std::max<std::size_t>(1, std::min({size, share, left}));
  }

  // Runs tasks first to end - 1 without the lock; a task's failure ends the batch there.
  Produced produceBatch(std::size_t first, std::size_t end) {
    Produced produced;
    try {
      produced.results.reserve(end - first);
      for (std::size_t task = first; task < end; ++task) {
        produced.results.push_back(produce_(task));
        produced.cost += cost_(produced.results.back());
      }
    } catch (...) {
      produced.failure = std::current_exception();
    }
    return produced;
  }

  // Files a finished batch and wakes the consumer if it is the one it waits for. REQUIRES: the
  // lock is held.
  void handOver(Batch<Result>& batch, Produced produced) {
    costDone_ += produced.cost;
    tasksDone_ += produced.results.size();
    batch.results = std::move(produced.results);
    batch.failure = produced.failure;
    batch.done = true;
    if (&batch == &batches_.front()) batchDone_.notify_one();
  }

  // Waits for the oldest batch to be done and takes it out of the window, making room for the
  // workers; a worker's own failure reaches the caller here unless that batch is already done.
  Batch<Result> takeOldestBatch() {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto oldestDone = [&] { return !batches_.empty() && batches_.front().done; };
    batchDone_.wait(lock, [&] { return workerFailure_ || oldestDone(); });
    if (!oldestDone()) std::rethrow_exception(workerFailure_);
    Batch<Result> batch = std::move(batches_.front());
    batches_.pop_front();
    lock.unlock();
    roomMade_.notify_one();
    return batch;
  }

  void stopAndJoin() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    roomMade_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  const std::size_t count_;
  const unsigned threads_;
  const Batching batching_;
  Produce& produce_;
  Cost& cost_;
  Consume& consume_;
  const char* const workerName_;
  const std::size_t window_;  // of batches handed out and not yet consumed

  std::mutex mutex_;
  std::condition_variable batchDone_;  // the consumer waits on it, for the oldest batch
  std::condition_variable roomMade_;   // workers wait on it while the window is full
  std::deque<Batch<Result>> batches_;  // handed out and not yet consumed, oldest first
  std::size_t next_ = 0;               // the first task not yet handed out
  std::uint64_t costDone_ = 0;         // of all tasks done so far
  std::uint64_t tasksDone_ = 0;
  bool stopping_ = false;
  std::exception_ptr workerFailure_;  // the first of a worker's own, outside a task
  std::vector<std::thread> workers_;  // joined by the destructor
};

}  // namespace ordered_parallel_detail

// Runs produce(0), ..., produce(count - 1) on at most `threads` workers (never more than there
// are tasks) and hands each result to consume(index, result) on the calling thread, in index
// order. cost(result) tells what a task cost, for the sizes of the batches. An exception from
// produce reaches the caller when its turn comes, after the results before it; one from consume
// stops the workers; one of a worker's own, outside any task, reaches the caller at its next
// wait. With one thread or one task, or when no thread can be started, everything runs on the
// calling thread. The workers bear
// `workerName` (os/thread_name.h). Returns the number of workers started (0 when none).
template <typename Result, typename Produce, typename Cost, typename Consume>
unsigned produceInParallelConsumeInOrder(std::size_t count, unsigned threads, Batching batching,
                                         Produce produce, Cost cost, Consume consume,
                                         const char* workerName = "loader") {
  if (count < static_cast<std::size_t>(threads)) threads = static_cast<unsigned>(count);
  if (threads <= 1) {
    ordered_parallel_detail::runInOrder(count, produce, consume);
    return 0;
  }
  ordered_parallel_detail::OrderedRun<Result, Produce, Cost, Consume> run(
      count, threads, batching, produce, cost, consume, workerName);
  const unsigned started = run.startWorkers();
  if (started == 0) {
    ordered_parallel_detail::runInOrder(count, produce, consume);
    return 0;
  }
  run.consumeAll();
  return started;
}
