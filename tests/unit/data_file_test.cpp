#include "os/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/unit/market_folder.h"

namespace fs = std::filesystem;

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }

  MarketFolder folder;
};

// Only a regular file is read; every other kind of entry is told by its type, and neither a FIFO
// without a writer nor an endless device blocks or swells the read.
TEST_F(DataFileTest, EveryKindOfEntryIsToldByItsStatus) {
  folder.put("file.csv", "a\r\nb");
  fs::create_directories(folder.path() / "folder");
  ASSERT_EQ(::mkfifo(pathOf("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder.path() / "zero");
  fs::create_symlink(pathOf("file.csv"), folder.path() / "link");
  // The program's own memory cannot be read from address 0: a read that fails part way.
  fs::create_symlink("/proc/self/mem", folder.path() / "memory");
  const struct {
    std::string name;
    DataFile::Status status;
    std::string_view text;
    int error;  // compared when not 0: the other statuses may keep the errno they came from
  } cases[] = {
      {"file.csv", DataFile::Status::read, "a\r\nb", 0},
      {"link", DataFile::Status::read, "a\r\nb", 0},
      {"absent.csv", DataFile::Status::missing, "", 0},
      {std::string("file.csv\0junk", 13), DataFile::Status::missing, "", 0},
      {"folder", DataFile::Status::folder, "", 0},
      {"fifo", DataFile::Status::notAFile, "", 0},
      {"zero", DataFile::Status::notAFile, "", 0},
      {"memory", DataFile::Status::readError, "", EIO},
  };
  for (const auto& row : cases) {
    const DataFile file = readDataFile(pathOf(row.name));
    EXPECT_EQ(file.status, row.status) << row.name;
    EXPECT_EQ(file.text(), row.text) << row.name;
    if (row.error != 0) {
      EXPECT_EQ(file.error, row.error) << row.name;
    }
  }
  EXPECT_EQ(stampFile(pathOf("file.csv")).size, 4u);
  EXPECT_EQ(stampFile(pathOf("link")).size, 4u);
  for (const char* other : {"absent.csv", "folder", "fifo", "zero"}) {
    EXPECT_EQ(stampFile(pathOf(other)).size, 0u) << other;
  }
}

TEST_F(DataFileTest, BufferLargeEnoughIsReusedForTheNextFile) {
  folder.put("long.csv", std::string(4000, 'x'));
  folder.put("short.csv", "short");
  DataFile first = readDataFile(pathOf("long.csv"));
  ASSERT_EQ(first.status, DataFile::Status::read);
  const char* buffer = first.bytes.get();
  const DataFile second = readDataFile(pathOf("short.csv"), std::move(first));
  EXPECT_EQ(second.text(), "short");
  EXPECT_EQ(second.bytes.get(), buffer);
}

TEST(ForEachLine, LineFeedsEndLinesAndACrBeforeOneIsNoPartOfTheLine) {
  const struct {
    std::string_view text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\r\n", {"a\r"}},
      {"a\nb\r", {"a", "b\r"}},  // a last line without LF keeps even its CR
      {"\r\n\n", {"", ""}},
  };
  for (const auto& row : cases) {
    std::vector<std::string_view> lines;
    forEachLine(row.text, [&lines](std::string_view line) { lines.push_back(line); });
    EXPECT_EQ(lines, row.lines) << testing::PrintToString(std::string(row.text));
  }
}

// Read a buffer at a time, a file gives the lines forEachLine gives of its text, but that each
// line past the longest is told as long, whatever buffer it falls across; a line just within
// the longest (with its CR) is whole. Every buffer from the smallest allowed up is tried, so
// every line starts and ends at every place of a buffer.
TEST_F(DataFileTest, FileReadAPieceAtATimeGivesItsLinesAndTellsTheLongOnes) {
  constexpr std::size_t kLongest = 4;
  const std::string_view kLong = "<long>";
  const struct {
    std::string text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {}},
      {"abcd\nabcde\nab", {"abcd", kLong, "ab"}},
      {"abcd\r\nabcd\r\r\n\n", {"abcd", kLong, ""}},
      {"x\nabcd\r", {"x", kLong}},  // a last line without LF keeps its CR
      {"abc\r", {"abc\r"}},
      {std::string(100, 'y') + "\nz\n" + std::string(45, 'y'), {kLong, "z", kLong}},
      {std::string(60, '\0'), {kLong}},
      {"\n\n" + std::string(13, 'y') + "\n\nabcde", {"", "", kLong, "", kLong}},
  };
  for (const auto& row : cases) {
    folder.put("lines.csv", row.text);
    for (std::size_t capacity = 2 * (kLongest + 1) + 1; capacity < 40; ++capacity) {
      LineBuffer buffer(capacity);
      DataFileReader file(pathOf("lines.csv"));
      std::vector<std::string> lines;
      forEachLineOfFile(
          file, buffer, kLongest, [&lines](std::string_view line) { lines.emplace_back(line); },
          [&lines, kLong] { lines.emplace_back(kLong); });
      EXPECT_EQ(file.status(), DataFile::Status::read);
      EXPECT_EQ(file.bytesRead(), row.text.size());
      EXPECT_EQ(lines, std::vector<std::string>(row.lines.begin(), row.lines.end()))
          << testing::PrintToString(row.text) << " through " << capacity << " bytes";
    }
  }
}

// A file whose read fails tells no line, not even the part read before, and says why.
TEST_F(DataFileTest, FileWhoseReadFailsTellsNoLineCutShort) {
  fs::create_symlink("/proc/self/mem", folder.path() / "memory");
  LineBuffer buffer(64);
  DataFileReader file(pathOf("memory"));
  int told = 0;
  forEachLineOfFile(
      file, buffer, 8, [&told](std::string_view) { ++told; }, [&told] { ++told; });
  EXPECT_EQ(told, 0);
  EXPECT_EQ(file.status(), DataFile::Status::readError);
  EXPECT_EQ(file.error(), EIO);
}

}  // namespace
