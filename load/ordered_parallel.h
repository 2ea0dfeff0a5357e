#pragma once

// The loader's one piece of concurrency machinery: tasks produced on worker threads and consumed
// on the calling thread strictly in task order, so that what the consumer builds never depends on
// the number of threads or on which worker finished first. Workers run at most a window of tasks
// ahead of the consumer, so only a few results wait in memory at any time.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Runs produce(0), ..., produce(count - 1) on `threads` workers and hands each result to consume
// on the calling thread, in index order. Workers run at most a window of tasks ahead of the
// consumer, so only a few results wait in memory. An exception from produce reaches the caller
// when its turn comes; one from consume stops the workers.
template <typename Result, typename Produce, typename Consume>
void produceInParallelConsumeInOrder(std::size_t count, unsigned threads, Produce produce,
                                     Consume consume) {
  if (threads <= 1 || count <= 1) {  // no threads at all: the same order, one after another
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
