#include "app/replacing_file.h"

#include <cerrno>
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
  std::unique_ptr<std::FILE, FileCloser> probe(std::fopen(finalName.c_str(), "a"));
  if (!probe) return false;
  keptPermissions = status.permissions();
  return true;
}

bool ReplacingFile::createTemporary() {
  // "x" creates exclusively, so a file someone else left under a candidate name is never touched;
  // the next candidate is tried instead.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = finalName + ".tmp" + (attempt == 0 ? "" : std::to_string(attempt));
    errno = 0;
    file.reset(std::fopen(candidate.c_str(), "wx"));
    if (file) {
      temporaryName = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void ReplacingFile::write(std::string_view text) {
  if (!file) return;
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) discard();
}

bool ReplacingFile::commit() {
  if (!file) return false;
  const bool flushed = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (!flushed || !closed) {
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
  file.reset();
  if (!temporaryName.empty()) {
    std::remove(temporaryName.c_str());
    temporaryName.clear();
  }
}
