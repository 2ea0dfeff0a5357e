#include "load/market_file.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// What the readers of the whole process share: one process has one descriptor table.
struct Descriptors {
  std::atomic<unsigned> open{0};         // files being read now
  std::atomic<std::uint64_t> closes{0};  // reads finished so far
  std::atomic<unsigned> waiting{0};      // readers waiting for a close
  std::mutex mutex;
  std::condition_variable closed;
};

Descriptors& descriptors() {
  static Descriptors shared;
  return shared;
}

bool outOfDescriptors(const DataFileReader& file) {
  return file.status() == DataFile::Status::unreadable &&
         (file.error() == EMFILE || file.error() == ENFILE);
}

}  // namespace

OutOfDescriptors::OutOfDescriptors(std::string path, int error)
    : std::runtime_error("cannot open " + path + " (" + std::strerror(error) + ")"),
      file(std::move(path)),
      errorNumber(error) {}

OpenMarketFile::OpenMarketFile(const std::string& path) {
  Descriptors& shared = descriptors();
  for (;;) {
    shared.open.fetch_add(1);
    const std::uint64_t closesBefore = shared.closes.load();
    file.emplace(path);
    if (!outOfDescriptors(*file)) return;
    const int error = file->error();
    file.reset();
    std::unique_lock<std::mutex> lock(shared.mutex);
    shared.waiting.fetch_add(1);
    // The last reader to let go of its file wakes those waiting for one to close: there is none.
    if (shared.open.fetch_sub(1) == 1) shared.closed.notify_all();
    shared.closed.wait(
        lock, [&] { return shared.closes.load() != closesBefore || shared.open.load() == 0; });
    shared.waiting.fetch_sub(1);
    if (shared.closes.load() == closesBefore) throw OutOfDescriptors(path, error);
  }
}

OpenMarketFile::~OpenMarketFile() {
  file.reset();  // the descriptor is free before the readers waiting for one are told
  Descriptors& shared = descriptors();
  // The close is counted before the file stops counting as open: a reader that sees no file
  // open must also see this close, or it gives up for want of a descriptor just freed.
  shared.closes.fetch_add(1);
  shared.open.fetch_sub(1);
  if (shared.waiting.load() > 0) {
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.closed.notify_all();
  }
}

DataFile readMarketFile(const std::string& path, DataFile reuse) {
  OpenMarketFile file(path);
  return readDataFile(file.reader(), std::move(reuse));
}
