#pragma once

// The whole text of a file a command line names for the program to read (a list of codes, the
// partial answers of shards): "-" is standard input, and a pipe (a FIFO, /dev/stdin) is read as
// it comes. O(size of the file).

#include <optional>
#include <string>

// The text of the file at `path`; nothing when it could not be read, the errno of why in
// `error` (0 when the system gave none).
std::optional<std::string> readInputFile(const std::string& path, int& error);
