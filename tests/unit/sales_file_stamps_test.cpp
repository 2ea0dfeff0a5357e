#include "load/sales_file_stamps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/unit/requires.h"

namespace fs = std::filesystem;

namespace {

// The background and the asking thread stamp the entries between them, each entry once, and
// every stamp is the file's own: asked from the last entry back, the two meet in the middle.
TEST(SalesFileStamps, BackgroundAndAskingThreadShareTheEntriesAndAgreeWithTheFiles) {
  const fs::path folder = fs::temp_directory_path() / ("stamps-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  MarketIndex index;
  for (int entry = 0; entry < 400; ++entry) {
    index.codes.push_back("C" + std::to_string(entry));
    index.firstFileOf.push_back(index.salesFiles.size());
    fs::create_directories(folder / index.codes.back());
    for (int file = 0; file < entry % 4; ++file) {
      const fs::path path = folder / index.codes.back() / ("s" + std::to_string(file) + ".csv");
      if (file != 2) std::ofstream(path) << std::string(entry + file, 'x');  // s2.csv is missing
      index.salesFiles.add("", path.string());
    }
  }
  index.firstFileOf.push_back(index.salesFiles.size());
  for (int round = 0; round < 20; ++round) {
    SalesFileStamps stamps(index);
    for (std::size_t entry = index.codes.size(); entry-- > 0;) {
      stamps.stampEntry(entry);
      for (std::size_t i = index.firstFileOf[entry]; i < index.firstFileOf[entry + 1]; ++i) {
        const FileStamp now = stampFile(std::string(index.salesFiles[i]));
        ASSERT_EQ(stamps.stamp(i).fingerprint, now.fingerprint) << index.salesFiles[i];
        ASSERT_EQ(stamps.stamp(i).size, now.size) << index.salesFiles[i];
      }
    }
  }
  fs::remove_all(folder);
}

// Without the background a file is stamped when its entry is first asked about, so a file
// written after the start is stamped as it is then; and asked again, the stamp stays.
TEST(SalesFileStamps, WithoutTheBackgroundAFileIsStampedWhenFirstAsked) {
  const fs::path folder = fs::temp_directory_path() / ("asked-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path path = folder / "s.csv";
  std::ofstream(path) << "x";
  MarketIndex index;
  index.codes.push_back("C");
  index.firstFileOf = {0, 1};
  index.salesFiles.add("", path.string());
  SalesFileStamps stamps(index, false);
  std::ofstream(path) << "longer";
  stamps.stampEntry(0);
  EXPECT_EQ(stamps.stamp(0).size, 6u);
  std::ofstream(path) << "longer still";
  stamps.stampEntry(0);
  EXPECT_EQ(stamps.stamp(0).size, 6u);
  fs::remove_all(folder);
}

// The files of entries 0, 1 and 2 are 0-1, none and 2; only entry 2 is asked for. The background
// may have stamped entry 0 already: the requirement is the asking, which nothing else stands for.
TEST(SalesFileStampsDeathTest, AStampOfAnEntryNotAskedForBreaksTheRequirement) {
  MarketIndex index;
  for (const int files : {2, 0, 1}) {
    index.codes.push_back("C" + std::to_string(index.codes.size()));
    index.firstFileOf.push_back(index.salesFiles.size());
    for (int file = 0; file < files; ++file) index.salesFiles.add("/no/such/folder/", "s.csv");
  }
  index.firstFileOf.push_back(index.salesFiles.size());
  SalesFileStamps stamps(index);
  stamps.stampEntry(2);
  EXPECT_EQ(stamps.stamp(2).fingerprint, stampFile("/no/such/folder/s.csv").fingerprint);
  EXPECT_REQUIRES_BROKEN(stamps.stamp(0));
  EXPECT_REQUIRES_BROKEN(stamps.stamp(1));
  EXPECT_REQUIRES_BROKEN(stamps.stamp(3));  // no such file
}

}  // namespace
