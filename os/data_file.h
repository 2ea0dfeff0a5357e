#pragma once

// Reading one file of the data set whole, the one way the loader touches the file system. Only
// regular files (or symbolic links to one) are read: a folder, a FIFO, a device or a socket is
// refused by its type, and the open never blocks, so no name in an index can stall a load.
// Lines are LF-ended; a CR just before the LF is not part of the line, and a last line without LF
// still counts. O(size of the file).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct DataFile {
  enum class Status {
    read,        // the whole file is in text()
    missing,     // no such file
    unreadable,  // it exists but may not be opened (`error` tells why)
    folder,      // a folder of that name
    notAFile,    // a FIFO, a device or a socket
    readError,   // reading stopped with `error`; text() holds what was read before
  };
  Status status = Status::missing;
  int error = 0;  // the errno of unreadable and readError
  // The bytes read. A plain buffer rather than a string: a string would first fill itself with
  // zeros that the read then overwrites, a second pass over every byte of the market.
  std::unique_ptr<char[]> bytes;
  std::size_t length = 0;
  std::size_t capacity = 0;  // of bytes
  // What the file system told of the file as it was opened (see FileStamp), to see it change.
  std::uint64_t fingerprint = 0;

  std::string_view text() const { return {bytes.get(), length}; }
};

// The size of the regular file at `path` (or a symbolic link to one), 0 for anything else. One
// stat, no open.
std::uint64_t regularFileSize(const std::string& path);

// What the file system tells of a file at one moment. The fingerprint mixes its kind, size,
// modification time, inode, device and mode (a missing file has one of its own), so two of the
// same path differ iff the file was changed, replaced, removed or made in between, but for a
// chance of 2^-64. readDataFile gives the same fingerprint of a file that did not change.
struct FileStamp {
  std::uint64_t fingerprint = 0;
  std::uint64_t size = 0;  // of a regular file; 0 for anything else
};

// The stamp of the file at `path` now. One stat, no open.
FileStamp stampFile(const std::string& path);

// Reads the file at `path` whole; a path holding a NUL byte is a missing file. The buffer of
// `reuse` holds the text when it is large enough, which saves an allocation a file for a reader
// of many small files.
DataFile readDataFile(const std::string& path, DataFile reuse = DataFile());

// Calls `onLine` with each line of `text` in order, without its line end.
template <typename OnLine>
void forEachLine(std::string_view text, OnLine&& onLine) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      onLine(text);  // a last line without LF keeps even a CR at its end
      return;
    }
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    onLine(line);
    text.remove_prefix(end + 1);
  }
}
