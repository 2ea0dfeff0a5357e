#pragma once

// Reading one file of the market from any of the loader's threads, when the process may run short
// of file descriptors. Running out (EMFILE, ENFILE) is the program's failure, not the file's: a
// reader that meets it waits until another reader's file is closed and tries again, so a low
// descriptor limit leaves fewer files open at once and the market the same. Only when no file of
// the loader is open and none was closed since the attempt began is there nothing to wait for;
// then OutOfDescriptors is thrown. Every other outcome is DataFileReader's. Safe to call from any
// thread; the common path costs two atomic counts a file, a lock only while descriptors are short.

#include <optional>
#include <stdexcept>
#include <string>

#include "os/data_file.h"

// Thrown when a file of the market cannot be opened for want of a file descriptor.
class OutOfDescriptors : public std::runtime_error {
 public:
  OutOfDescriptors(std::string path, int error);
  const std::string& path() const { return file; }
  int error() const { return errorNumber; }  // EMFILE or ENFILE

 private:
  std::string file;
  int errorNumber;
};

// A file of the market open for reading a piece at a time, counted among the loader's open files
// until it goes. Not copyable.
class OpenMarketFile {
 public:
  // Opens the file at `path` as DataFileReader does, waiting for a descriptor as above. Throws
  // OutOfDescriptors.
  explicit OpenMarketFile(const std::string& path);
  ~OpenMarketFile();
  OpenMarketFile(const OpenMarketFile&) = delete;
  OpenMarketFile& operator=(const OpenMarketFile&) = delete;

  DataFileReader& reader() { return *file; }

 private:
  std::optional<DataFileReader> file;
};

// readDataFile(path, reuse), waiting for a descriptor as above.
DataFile readMarketFile(const std::string& path, DataFile reuse = DataFile());
