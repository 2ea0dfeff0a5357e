#pragma once

// Reading one file of the data set, the one way the loader touches the file system: whole, or a
// piece at a time through a DataFileReader. Only regular files (or symbolic links to one) are
// read: a folder, a FIFO, a device or a socket is refused by its type, and the open never blocks,
// so no name in an index can stall a load. Lines are LF-ended; a CR just before the LF is not part
// of the line, and a last line without LF still counts. O(size of the file).

#include <cstdint>
#include <cstring>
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

// One data file open for reading a piece at a time; the descriptor is closed when it goes. Not
// copyable.
class DataFileReader {
 public:
  // Opens the file at `path`; a path holding a NUL byte is a missing file. status() tells how.
  explicit DataFileReader(const std::string& path);
  ~DataFileReader();
  DataFileReader(const DataFileReader&) = delete;
  DataFileReader& operator=(const DataFileReader&) = delete;

  // `read` while the file is open and has read well so far; readError once a read failed.
  DataFile::Status status() const { return state; }
  int error() const { return errorNumber; }            // the errno of unreadable and readError
  std::uint64_t fingerprint() const { return stamp; }  // as in DataFile, taken as it was opened
  std::uint64_t size() const { return sizeAtOpen; }    // as it was opened
  std::uint64_t bytesRead() const { return done; }

  // Reads at most `room` bytes of what follows into `into`: how many, 0 at the end of the file,
  // after a read error and when the file is not open.
  std::size_t read(char* into, std::size_t room);

 private:
  int fd = -1;
  DataFile::Status state = DataFile::Status::missing;
  int errorNumber = 0;
  std::uint64_t stamp = 0;
  std::uint64_t sizeAtOpen = 0;
  std::uint64_t done = 0;
};

// Reads what is left of `file` whole; the buffer of `reuse` holds the text when it is large
// enough, which saves an allocation a file for a reader of many small files.
DataFile readDataFile(DataFileReader& file, DataFile reuse = DataFile());

// Reads the file at `path` whole, as DataFileReader opens it.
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

// The buffer a reader of lines reads into, kept from file to file. Holds `capacity` bytes.
struct LineBuffer {
  explicit LineBuffer(std::size_t capacity) : bytes(new char[capacity]), capacity(capacity) {}
  std::unique_ptr<char[]> bytes;
  std::size_t capacity;
};

// Reads `file` to its end through `buffer`, never holding more of it than the buffer, and calls
// onLine(line) with each line of at most `longest` bytes (without its line end) and onLongLine()
// for each longer one, in order. A long line is skipped without being kept: only its first
// bytes pass through the buffer, its end is looked for in what follows. When a read fails the
// line it cut short is dropped; only lines read whole are told. The lines are slices of the
// buffer, valid during the call. REQUIRES: buffer.capacity > 2 * (longest + 1).
// O(size of the file); the well-formed file costs one memchr a line and a read a buffer.
template <typename OnLine, typename OnLongLine>
void forEachLineOfFile(DataFileReader& file, LineBuffer& buffer, std::size_t longest,
                       OnLine&& onLine, OnLongLine&& onLongLine) {
  char* const start = buffer.bytes.get();
  std::size_t kept = 0;   // the start of a line at the front of the buffer, its end not read yet
  bool skipping = false;  // in a long line whose start was dropped
  for (;;) {
    std::size_t got = file.read(start + kept, buffer.capacity - kept);
    // The last line without LF is given one and told by the same loop, which then keeps its CR:
    // onLine is called from one place, so that the parse inlines it.
    const bool atEnd = got == 0;
    if (atEnd) {
      if (file.status() != DataFile::Status::read) return;  // the line cut short is not told
      if (skipping) onLongLine();
      if (skipping || kept == 0) return;
      start[kept] = '\n';
      got = 1;
    }
    const char* next = start;
    const char* const end = start + kept + got;
    if (skipping) {
      const void* lineEnd = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
      if (lineEnd == nullptr) continue;
      onLongLine();
      skipping = false;
      next = static_cast<const char*>(lineEnd) + 1;
    }
    for (;;) {
      const void* found = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
      if (found == nullptr) break;
      const char* const lineEnd = static_cast<const char*>(found);
      std::string_view line(next, static_cast<std::size_t>(lineEnd - next));
      if (!atEnd && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > longest) {
        onLongLine();
      } else {
        onLine(line);
      }
      next = lineEnd + 1;
    }
    if (atEnd) return;
    // What is left is the start of a line; one past the longest and its CR is long already.
    kept = static_cast<std::size_t>(end - next);
    if (kept > longest + 1) {
      skipping = true;
      kept = 0;
    } else {
      std::memmove(start, next, kept);
    }
  }
}
