#include "app/input_file.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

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

bool forEachInputLine(const std::string& path, int& error,
                      const std::function<bool(std::string_view line)>& take) {
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(
      path == "-" ? nullptr : std::fopen(path.c_str(), "rb"),
      [](std::FILE* file) { return file != nullptr ? std::fclose(file) : 0; });
  std::FILE* file = path == "-" ? stdin : opened.get();
  if (file == nullptr) {
    error = errno;
    return false;
  }
  // Read with fread rather than through std::cin, which is tied to stdio and takes its bytes
  // one at a time: a merge read its records from a pipe two and a half times slower.
  std::vector<char> piece(std::size_t{1} << 20);
  std::string line;  // the part of a line a piece ended in
  bool goOn = true;
  while (goOn) {
    const std::size_t read = std::fread(piece.data(), 1, piece.size(), file);
    if (read == 0) break;
    std::string_view rest(piece.data(), read);
    for (std::size_t end = rest.find('\n'); goOn && end != std::string_view::npos;
         end = rest.find('\n')) {
      if (line.empty()) {
        goOn = take(rest.substr(0, end));
      } else {
        line.append(rest.substr(0, end));
        goOn = take(line);
        line.clear();
      }
      rest.remove_prefix(end + 1);
    }
    if (goOn) line.append(rest);
  }
  if (std::ferror(file)) {
    error = errno != 0 ? errno : EIO;
    return false;
  }
  if (goOn && !line.empty()) take(line);
  return true;
}
