#pragma once

// The whole text of a file a command line names for the program to read (a list of codes, the
// partial answers of shards): "-" is standard input, and a pipe (a FIFO, /dev/stdin) is read as
// it comes. O(size of the file).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The text of the file at `path`; nothing when it could not be read, the errno of why in
// `error` (0 when the system gave none).
std::optional<std::string> readInputFile(const std::string& path, int& error);

// Calls take(line) for each line of the file at `path` ("-": standard input) without its LF, a
// last line without one too, as the file is read a megabyte at a time, until take returns false;
// false when reading failed, the errno of why in `error`. Holds one piece and a line, however
// large the file.
bool forEachInputLine(const std::string& path, int& error,
                      const std::function<bool(std::string_view line)>& take);
