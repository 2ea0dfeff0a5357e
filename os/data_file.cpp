#include "os/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Owns one open file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd; }

 private:
  int fd;
};

DataFile failed(DataFile::Status status, int error, DataFile file) {
  file.length = 0;
  file.status = status;
  file.error = error;
  return file;
}

// A file that is not there.
constexpr std::uint64_t kMissingFingerprint = 1;

std::uint64_t mixed(std::uint64_t hash, std::uint64_t value) {
  return hash ^ (value + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2));
}

std::uint64_t fingerprintOf(const struct stat& info) {
  std::uint64_t hash = 0x5354414d50;
  for (const std::uint64_t field :
       {static_cast<std::uint64_t>(info.st_mode), static_cast<std::uint64_t>(info.st_size),
        static_cast<std::uint64_t>(info.st_mtim.tv_sec),
        static_cast<std::uint64_t>(info.st_mtim.tv_nsec), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::uint64_t>(info.st_dev)}) {
    hash = mixed(hash, field);
  }
  return hash == kMissingFingerprint ? hash + 1 : hash;
}

}  // namespace

DataFile readDataFile(const std::string& path, DataFile file) {
  // A name with a NUL in it names no file: the system would read it only up to the NUL, and so
  // open some other file than the index lists.
  file.fingerprint = kMissingFingerprint;
  if (path.find('\0') != std::string::npos)
    return failed(DataFile::Status::missing, ENOENT, std::move(file));
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one; the type check
  // below then refuses it. It has no effect on reading a regular file.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    const bool absent = error == ENOENT || error == ENOTDIR;
    // A file there but not to be opened has a stamp all the same, to be told from one changed.
    if (!absent) file.fingerprint = stampFile(path).fingerprint;
    return failed(absent ? DataFile::Status::missing : DataFile::Status::unreadable, error,
                  std::move(file));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    return failed(DataFile::Status::unreadable, errno, std::move(file));
  file.fingerprint = fingerprintOf(info);
  if (S_ISDIR(info.st_mode)) return failed(DataFile::Status::folder, 0, std::move(file));
  if (!S_ISREG(info.st_mode)) return failed(DataFile::Status::notAFile, 0, std::move(file));

  file.status = DataFile::Status::read;
  file.error = 0;
  file.length = 0;
  // One byte more than the size, so a file read whole is seen to end without a second buffer.
  const std::size_t needed = static_cast<std::size_t>(info.st_size) + 1;
  if (file.capacity < needed) {
    file.bytes.reset();  // before the new one: the old buffer's room is not needed twice
    file.bytes.reset(new char[needed]);
    file.capacity = needed;
  }
  for (;;) {
    if (file.length == file.capacity) {  // the file grew while it was read
      std::unique_ptr<char[]> larger(new char[file.capacity * 2]);
      std::memcpy(larger.get(), file.bytes.get(), file.length);
      file.bytes = std::move(larger);
      file.capacity *= 2;
    }
    const ssize_t got =
        ::read(fd.get(), file.bytes.get() + file.length, file.capacity - file.length);
    if (got > 0) {
      file.length += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      file.status = DataFile::Status::readError;
      file.error = errno;
      break;
    }
  }
  return file;
}

std::uint64_t regularFileSize(const std::string& path) { return stampFile(path).size; }

FileStamp stampFile(const std::string& path) {
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) {
    return {kMissingFingerprint, 0};
  }
  return {fingerprintOf(info),
          S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0};
}
