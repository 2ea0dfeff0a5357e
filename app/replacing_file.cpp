#include "app/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

ReplacingFile::ReplacingFile(std::string finalName) : finalName(std::move(finalName)) {
  if (finalNameWritable()) createTemporary();
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::finalNameWritable() {
  std::error_code error;
  const fs::file_status status = fs::status(finalName, error);
  if (status.type() == fs::file_type::not_found) return true;
  if (error || status.type() != fs::file_type::regular) return false;
  // Opening for append neither truncates nor changes the file; it only asks whether a plain
  // rewrite of the report would have been allowed.
  const int probe = ::open(finalName.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) return false;
  ::close(probe);
  keptPermissions = status.permissions();
  return true;
}

bool ReplacingFile::createTemporary() {
  // O_EXCL creates exclusively, so a file someone else left under a candidate name is never
  // touched; the next candidate is tried instead. Mode 0666 under the umask is a plain create.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = finalName + ".tmp" + (attempt == 0 ? "" : std::to_string(attempt));
    descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      temporaryName = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void ReplacingFile::write(std::string_view text) {
  while (descriptor >= 0 && !text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      discard();
    }
  }
}

bool ReplacingFile::commit() {
  if (descriptor < 0) return false;
  const bool closed = ::close(std::exchange(descriptor, -1)) == 0;
  if (!closed) {
    discard();
    return false;
  }
  if (keptPermissions) {
    std::error_code ignored;  // the report itself is sound even if its old mode cannot be kept
    fs::permissions(temporaryName, *keptPermissions, ignored);
  }
  if (std::rename(temporaryName.c_str(), finalName.c_str()) != 0) {
    discard();
    return false;
  }
  temporaryName.clear();
  return true;
}

void ReplacingFile::discard() {
  if (descriptor >= 0) ::close(std::exchange(descriptor, -1));
  if (!temporaryName.empty()) {
    std::remove(temporaryName.c_str());
    temporaryName.clear();
  }
}
