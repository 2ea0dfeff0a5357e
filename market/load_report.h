#pragma once

// What loading a market read and what it could not: the counts of the files and lines read, the
// files skipped or cut short by a read error, and the first lines whose fields did not read
// cleanly. A plain value, filled by the loader and read by the answers; copies are independent.

#include <cstdint>
#include <string>
#include <vector>

struct LoadReport {
  // A file of the market that could not be read, or not wholly.
  struct FileProblem {
    enum class Kind {
      missing,     // no such file
      unreadable,  // it exists but may not be opened (`error` tells why)
      folder,      // a folder of that name
      notAFile,    // a FIFO, a device or a socket
      readError,   // reading stopped with `error`; the lines before it are kept
    };
    std::string path;
    Kind kind;
    int error;  // the errno the system gave, which tells why a file was unreadable or cut short
    // The code index's entry, from 1, whose sales index this is or lists it; 0 for the code
    // index. A code listed twice reads its files twice, each time for another entry.
    std::uint64_t entry = 0;
  };
  // A sales file line whose fields did not read cleanly, or too long to be read at all.
  struct Place {
    std::string path;
    std::uint64_t line;  // from 1
    // A static text: Transaction::uncleanReason's, or "longer than 4096 bytes" for a line the
    // loader skips unread (a header line among them).
    const char* reason;
    std::uint64_t entry = 0;  // of the code index, from 1, whose sales index lists the file
  };
  static constexpr std::size_t kPlacesKept = 20;

  bool codeIndexRead = false;
  std::size_t salesIndexesRead = 0;
  std::size_t salesFilesRead = 0;           // wholly or in part
  std::vector<FileProblem> skippedIndexes;  // the code index among them when it could not be read
  std::vector<FileProblem> skippedSalesFiles;
  std::vector<FileProblem> readErrors;  // files cut short by a read error, indexes or sales files
  std::uint64_t dataLines = 0;          // sales file lines after the headers, but those too long
  std::uint64_t emptyLines = 0;         // of those, skipped for being empty
  std::uint64_t tradesKept = 0;         // after repeats were dropped
  std::uint64_t tradesOnNoCalendarDay = 0;  // of those, on a date no calendar has (31/2/2017)
  std::uint64_t uncleanLines = 0;           // counted only when the load inspects lines
  std::vector<Place> firstUncleanLines;     // the first kPlacesKept of them, in load order
  unsigned workerThreads = 0;  // the most that one step of the load started; 0: none but the caller
};
