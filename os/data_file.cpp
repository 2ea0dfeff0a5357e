#include "os/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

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

DataFileReader::DataFileReader(const std::string& path) {
  // A name with a NUL in it names no file: the system would read it only up to the NUL, and so
  // open some other file than the index lists.
  stamp = kMissingFingerprint;
  errorNumber = ENOENT;
  if (path.find('\0') != std::string::npos) return;
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one; the type check
  // below then refuses it. It has no effect on reading a regular file.
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    errorNumber = errno;
    const bool absent = errorNumber == ENOENT || errorNumber == ENOTDIR;
    state = absent ? DataFile::Status::missing : DataFile::Status::unreadable;
    // A file there but not to be opened has a stamp all the same, to be told from one changed.
    if (!absent) stamp = stampFile(path).fingerprint;
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    errorNumber = errno;
    state = DataFile::Status::unreadable;
    return;
  }
  stamp = fingerprintOf(info);
  errorNumber = 0;
  if (S_ISDIR(info.st_mode)) {
    state = DataFile::Status::folder;
  } else if (!S_ISREG(info.st_mode)) {
    state = DataFile::Status::notAFile;
  } else {
    state = DataFile::Status::read;
    sizeAtOpen = static_cast<std::uint64_t>(info.st_size);
  }
}

DataFileReader::~DataFileReader() {
  if (fd >= 0) ::close(fd);
}

std::size_t DataFileReader::read(char* into, std::size_t room) {
  if (state != DataFile::Status::read || room == 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd, into, room);
    if (got >= 0) {
      done += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) {
      state = DataFile::Status::readError;
      errorNumber = errno;
      return 0;
    }
  }
}

DataFile readDataFile(DataFileReader& reader, DataFile file) {
  file.fingerprint = reader.fingerprint();
  file.length = 0;
  if (reader.status() != DataFile::Status::read) {
    return failed(reader.status(), reader.error(), std::move(file));
  }
  // One byte more than the size, so a file read whole is seen to end without a second buffer.
  const std::size_t needed = static_cast<std::size_t>(reader.size()) + 1;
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
    const std::size_t got =
        reader.read(file.bytes.get() + file.length, file.capacity - file.length);
    if (got == 0) break;
    file.length += got;
  }
  file.status = reader.status();
  file.error = reader.error();
  return file;
}

DataFile readDataFile(const std::string& path, DataFile file) {
  DataFileReader reader(path);
  return readDataFile(reader, std::move(file));
}

FileStamp stampFile(const std::string& path) {
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) {
    return {kMissingFingerprint, 0};
  }
  return {fingerprintOf(info),
          S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0};
}
