#include "app/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using Committed = ReplacingFile::Committed;

namespace {

class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("replacing-file-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directory(folder);
    previous = fs::current_path();
    fs::current_path(folder);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  static std::string contentOf(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  static void put(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  fs::path folder;
  fs::path previous;
};

TEST_F(ReplacingFileTest, NewFileGetsTheTextAndThePermissionsOfAPlainCreate) {
  const mode_t mask = ::umask(022);
  {
    ReplacingFile file("report.csv");
    file.write("header\n");
    file.write("line\n");
    EXPECT_EQ(file.commit(), Committed::yes);
  }
  ::umask(mask);
  EXPECT_EQ(contentOf("report.csv"), "header\nline\n");
  EXPECT_EQ(fs::status("report.csv").permissions(), fs::perms(0644));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacingFileTest, ReplacedFileKeepsItsPermissions) {
  put("report.csv", "old\n");
  fs::permissions("report.csv", fs::perms(0640));
  {
    ReplacingFile file("report.csv");
    file.write("new\n");
    EXPECT_EQ(file.commit(), Committed::yes);
  }
  EXPECT_EQ(contentOf("report.csv"), "new\n");
  EXPECT_EQ(fs::status("report.csv").permissions(), fs::perms(0640));
}

TEST_F(ReplacingFileTest, ReplacedFileDropsSetIdAndStickyBits) {
  // In a shared folder anyone may leave a set-user-ID report for the next writer to fill.
  put("report.csv", "old\n");
  fs::permissions("report.csv", fs::perms(07777));
  ASSERT_TRUE((fs::status("report.csv").permissions() & fs::perms::set_uid) != fs::perms::none);
  {
    ReplacingFile file("report.csv");
    file.write("new\n");
    EXPECT_EQ(file.commit(), Committed::yes);
  }
  EXPECT_EQ(contentOf("report.csv"), "new\n");
  EXPECT_EQ(fs::status("report.csv").permissions(), fs::perms(0777));
}

TEST_F(ReplacingFileTest, AbandonedFileLeavesTheEarlierOneAndNoTemporary) {
  put("report.csv", "old\n");
  {
    ReplacingFile file("report.csv");
    file.write("half of a new report");
  }
  EXPECT_EQ(contentOf("report.csv"), "old\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacingFileTest, FolderOfThatNameIsRefused) {
  fs::create_directory("report.csv");
  ReplacingFile file("report.csv");
  EXPECT_FALSE(file.good());
  file.write("text");
  EXPECT_EQ(file.commit(), Committed::no);
  EXPECT_TRUE(fs::is_directory("report.csv"));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacingFileTest, ReadOnlyEarlierFileIsRefusedAndKept) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  put("report.csv", "old\n");
  fs::permissions("report.csv", fs::perms(0444));
  ReplacingFile file("report.csv");
  file.write("new\n");
  EXPECT_EQ(file.commit(), Committed::no);
  EXPECT_EQ(contentOf("report.csv"), "old\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacingFileTest, LeftoverTemporaryOfAnotherRunIsNotTouched) {
  put("report.csv.tmp", "someone else's\n");
  {
    ReplacingFile file("report.csv");
    file.write("new\n");
    EXPECT_EQ(file.commit(), Committed::yes);
  }
  EXPECT_EQ(contentOf("report.csv"), "new\n");
  EXPECT_EQ(contentOf("report.csv.tmp"), "someone else's\n");
  EXPECT_EQ(entries(), 2u);
}

// A folder that may be written and searched but not read cannot be opened to be flushed, yet the
// rename into it has happened: the text is there, and the caller must not call it lost.
TEST_F(ReplacingFileTest, UnflushableFolderStillHoldsTheCommittedText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may open any folder";
  fs::create_directory("out");
  put("out/report.csv", "old\n");
  fs::permissions("out", fs::perms(0300));
  Committed committed = Committed::no;
  int error = 0;
  {
    ReplacingFile file("out/report.csv");
    file.write("new\n");
    committed = file.commit();
    error = file.folderSyncError();
  }
  fs::permissions("out", fs::perms(0700));
  EXPECT_EQ(committed, Committed::yesButFolderNotSynced);
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(contentOf("out/report.csv"), "new\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1);
}

}  // namespace
