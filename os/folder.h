#pragma once

// The folders a run reads its market from and writes its answers into, checked before anything
// is loaded so that a wrong folder is told at once. Each function asks the file system afresh;
// O(1) calls of it.

#include <optional>
#include <string>

// What a run wants of a folder.
enum class FolderUse {
  read,   // list it and open its files for reading
  write,  // make files in it
};

// Why `folder` cannot serve `use` ("no such folder", "not a folder", the system's text of the
// refused access), or nothing when it can.
std::optional<std::string> folderProblem(const std::string& folder, FolderUse use);

// `folder` as an absolute path without "." or ".." steps nor a trailing slash; `folder` itself
// when the working folder cannot be found.
std::string absoluteFolder(const std::string& folder);
