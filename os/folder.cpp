/*
 * Checks a folder by type, then by access rights, and makes paths absolute by their text, leaving
 * symbolic links unresolved.
 */
#include "os/folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

std::optional<std::string> folderProblem(const std::string& folder, FolderUse use) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (status.type() == std::filesystem::file_type::not_found) return "no such folder";
  if (status.type() != std::filesystem::file_type::directory) return "not a folder";
  // Search permission (X_OK) is needed for both uses, to reach entries inside the folder.
  const int access = use == FolderUse::read ? R_OK | X_OK : W_OK | X_OK;
  if (::access(folder.c_str(), access) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

std::string absoluteFolder(const std::string& folder) {
  std::error_code error;
  std::string path = std::filesystem::absolute(folder, error).lexically_normal().string();
  // Normalising keeps a trailing slash, so it is dropped here; the size check spares the root "/".
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return error ? folder : path;
}
