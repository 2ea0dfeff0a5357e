#include "app/input_file.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <iterator>

#include "os/data_file.h"

namespace {

// The text of the stream `in` to its end; nothing when reading it failed.
std::optional<std::string> wholeText(std::istream& in) {
  std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> readInputFile(const std::string& path, int& error) {
  std::optional<std::string> text;
  errno = 0;
  if (path == "-") {
    text = wholeText(std::cin);
  } else if (DataFile file = readDataFile(path); file.status == DataFile::Status::read) {
    text = std::string(file.text());
  } else if (file.status == DataFile::Status::notAFile) {
    std::ifstream in(path, std::ios::binary);
    if (in.is_open()) text = wholeText(in);
  } else {
    errno = file.status == DataFile::Status::folder ? EISDIR : file.error;
  }
  error = errno;
  return text;
}
