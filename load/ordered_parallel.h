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
  if (threads <= 1) {  // no threads at all: the same order, one after another
    for (std::size_t i = 0; i < count; ++i) consume(i, produce(i));
    return 0;
  }
  struct Batch {
    std::size_t first = 0;
    std::vector<Result> results;  // of tasks first, first + 1, ...
    std::exception_ptr failure;   // of the task after the last result, if one failed
    bool done = false;
  };
  const std::size_t window = 2 * static_cast<std::size_t>(threads);
  std::mutex mutex;
  std::condition_variable batchDone;  // the consumer waits on it, for the oldest batch
  std::condition_variable roomMade;   // workers wait on it while the window is full
  std::deque<Batch> batches;          // handed out and not yet consumed, oldest first
  std::size_t next = 0;               // the first task not yet handed out
  std::uint64_t costDone = 0;         // of all tasks done so far
  std::uint64_t tasksDone = 0;
  bool stopping = false;
  std::exception_ptr workerFailure;  // the first of a worker's own, outside a task

  // The size of the next batch. REQUIRES: the lock is held and next < count.
  const auto batchSize = [&]() -> std::size_t {
    assert(next < count);
    const std::size_t left = count - next;
    const std::size_t share = left / (static_cast<std::size_t>(batching.sharesPerWorker) * threads);
    std::size_t size = 1;  // until a task is done nothing is known of the costs
    if (tasksDone > 0) {
      const double mean = static_cast<double>(costDone) / static_cast<double>(tasksDone);
      const double fits = static_cast<double>(batching.budget) / std::max(mean, 1.0);
      size = fits >= static_cast<double>(left) ? left : static_cast<std::size_t>(fits);
    }
    return std::max<std::size_t>(1, std::min({size, share, left}));
  };

  const auto workOnBatches = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      roomMade.wait(lock, [&] { return stopping || next >= count || batches.size() < window; });
      if (stopping || next >= count) return;
      Batch& batch = batches.emplace_back();  // a deque keeps references across emplace_back
      batch.first = next;
      const std::size_t end = next + batchSize();
      next = end;
      lock.unlock();
      std::vector<Result> results;
      std::exception_ptr failure;
      std::uint64_t batchCost = 0;
      try {
        results.reserve(end - batch.first);
        for (std::size_t task = batch.first; task < end; ++task) {
          results.push_back(produce(task));
          batchCost += cost(results.back());
        }
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      costDone += batchCost;
      tasksDone += results.size();
      batch.results = std::move(results);
      batch.failure = failure;
      batch.done = true;
      if (&batch == &batches.front()) batchDone.notify_one();
    }
  };
  // An exception that leaves a thread's body ends the program; the worker's own failures (a batch
  // it could not make room for) go to the consumer instead.
  const auto work = [&] {
    nameThisThread(workerName);
    try {
      workOnBatches();
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!workerFailure) workerFailure = std::current_exception();
      batchDone.notify_one();
    }
  };

  std::vector<std::thread> workers;
  // Stops and joins the workers however this function is left.
  struct Joiner {
    std::vector<std::thread>& workers;
    std::mutex& mutex;
    std::condition_variable& roomMade;
    bool& stopping;
    ~Joiner() {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      roomMade.notify_all();
      for (std::thread& worker : workers) worker.join();
    }
  } joiner{workers, mutex, roomMade, stopping};
  try {
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer workers than asked for still do the whole job; with none to be had (no room for a
    // stack under an address space limit) the calling thread does it, as with one thread.
  }
  if (workers.empty()) {
    for (std::size_t i = 0; i < count; ++i) consume(i, produce(i));
    return 0;
  }

  for (std::size_t consumed = 0; consumed < count;) {
    std::unique_lock<std::mutex> lock(mutex);
    batchDone.wait(lock,
                   [&] { return workerFailure || (!batches.empty() && batches.front().done); });
    if (workerFailure && (batches.empty() || !batches.front().done)) {
      std::rethrow_exception(workerFailure);
    }
    Batch batch = std::move(batches.front());
    batches.pop_front();
    lock.unlock();
    roomMade.notify_one();
    for (Result& result : batch.results) consume(consumed++, std::move(result));
    if (batch.failure) std::rethrow_exception(batch.failure);
  }
  return static_cast<unsigned>(workers.size());
}
