/*
 * Checks the folder helpers on real paths: folderProblem gives nullopt for a usable folder and
 * otherwise a fixed reason, while absoluteFolder turns relative text into a normalized path under
 * the current directory.
 */
#include "os/folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/unit/market_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(Folder, AFolderServesEitherUseAndAnythingElseIsToldWhy) {
  const MarketFolder folder;
  folder.put("file.txt", "x");
  const std::string path = folder.path().string();
  for (const FolderUse use : {FolderUse::read, FolderUse::write}) {
    EXPECT_EQ(folderProblem(path, use), std::nullopt);
    EXPECT_EQ(folderProblem(path + "/absent", use), "no such folder");
    EXPECT_EQ(folderProblem(path + "/file.txt", use), "not a folder");
  }
}

TEST(Folder, AbsoluteFolderHasNoDotStepsNorTrailingSlash) {
  const std::string here = fs::current_path().string();
  EXPECT_EQ(absoluteFolder("."), here);
  EXPECT_EQ(absoluteFolder("a/./b/../c/"), here + "/a/c");
  EXPECT_EQ(absoluteFolder("/tmp//x/"), "/tmp/x");
  // The root keeps its slash, since dropping it would leave an empty path.
  EXPECT_EQ(absoluteFolder("/"), "/");
}

}  // namespace
