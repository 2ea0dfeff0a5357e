#include "os/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Committed = ReplacingFile::Committed;
using Temporary = ReplacingFile::Temporary;

// Names the case in test listings; found beside the type, outside the unnamed namespace.
static void PrintTo(Temporary temporary, std::ostream* out) {
  *out << (temporary == Temporary::namedOnly ? "named" : "unnamed");
}

namespace {

// Every case runs twice: with the text in an unnamed file, and in the named temporary file of
// file systems that have no unnamed files.
class ReplacingFileTest : public ::testing::TestWithParam<Temporary> {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    folder =
        fs::temp_directory_path() / ("replacing-file-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directory(folder);
    previous = fs::current_path();
    fs::current_path(folder);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  static ReplacingFile open(const std::string& name) { return ReplacingFile(name, GetParam()); }
  static bool named() { return GetParam() == Temporary::namedOnly; }
  // True iff this folder's file system makes unnamed files, so that the unnamed case is one.
  bool unnamedFilesHere() const {
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) return false;
    ::close(probe);
    return true;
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

INSTANTIATE_TEST_SUITE_P(Temporaries, ReplacingFileTest,
                         ::testing::Values(Temporary::unnamedWherePossible, Temporary::namedOnly),
                         ::testing::PrintToStringParamName());

TEST_P(ReplacingFileTest, NewFileGetsTheTextAndThePermissionsOfAPlainCreate) {
  const mode_t mask = ::umask(022);
  {
    ReplacingFile file = open("report.csv");
    file.write("header\n");
    file.write("line\n");
    EXPECT_EQ(file.commit(), Committed::yes);
  }
  ::umask(mask);
  EXPECT_EQ(contentOf("report.csv"), "header\nline\n");
  EXPECT_EQ(fs::status("report.csv").permissions(), fs::perms(0644));
  EXPECT_EQ(entries(), 1u);
}

TEST_P(ReplacingFileTest, ReplacedFileKeepsItsPermissions) {
  put("report.csv", "old\n");
  fs::permissions("report.csv", fs::perms(0640));
  {
    ReplacingFile file = open("report.csv");
    file.write("new\n");
    EXPECT_EQ(file.commit(), Committed::yes);
  }
  EXPECT_EQ(contentOf("report.csv"), "new\n");
  EXPECT_EQ(fs::status("report.csv").permissions(), fs::perms(0640));
}

TEST_P(ReplacingFileTest, ReplacedFileDropsSetIdAndStickyBits) {
  // In a shared folder anyone may leave a set-user-ID report for the next writer to fill.
  put("report.csv", "old\n");
  fs::permissions("report.csv", fs::perms(07777));
  ASSERT_TRUE((fs::status("report.csv").permissions() & fs::perms::set_uid) != fs::perms::none);
  {
    ReplacingFile file = open("report.csv");
    file.write("new\n");
    EXPECT_EQ(file.commit(), Committed::yes);
  }
  EXPECT_EQ(contentOf("report.csv"), "new\n");
  EXPECT_EQ(fs::status("report.csv").permissions(), fs::perms(0777));
}

TEST_P(ReplacingFileTest, AbandonedFileLeavesTheEarlierOneAndNoTemporary) {
  put("report.csv", "old\n");
  {
    ReplacingFile file = open("report.csv");
    file.write("half of a new report");
  }
  EXPECT_EQ(contentOf("report.csv"), "old\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_P(ReplacingFileTest, TextHasNoNameBeforeCommitUnlessTheFallbackIsForced) {
  if (!named() && !unnamedFilesHere()) GTEST_SKIP() << "no unnamed files on this file system";
  put("report.csv", "old\n");
  ReplacingFile file = open("report.csv");
  file.write("half of a new report");
  EXPECT_EQ(entries(), named() ? 2u : 1u);
  EXPECT_EQ(file.commit(), Committed::yes);
  EXPECT_EQ(contentOf("report.csv"), "half of a new report");
  EXPECT_EQ(entries(), 1u);
}

TEST_P(ReplacingFileTest, FolderOfThatNameIsRefused) {
  fs::create_directory("report.csv");
  ReplacingFile file = open("report.csv");
  EXPECT_FALSE(file.good());
  file.write("text");
  EXPECT_EQ(file.commit(), Committed::no);
  EXPECT_TRUE(fs::is_directory("report.csv"));
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(file.failure(), "Is a directory");
}

// The temporary name adds 11 bytes to the final one; it is cut to the folder's limit on a name,
// so a final name right up to that limit is written, in a folder given by its path too, and one
// beyond it fails for the reason the system gives.
TEST_P(ReplacingFileTest, FinalNameUpToTheFoldersLimitIsWritten) {
  const long longest = ::pathconf(".", _PC_NAME_MAX);
  ASSERT_GT(longest, 20);
  fs::create_directory("sub");
  for (const long length : {longest - 11, longest - 10, longest - 1, longest}) {
    for (const std::string folderPart : {"", "sub/"}) {
      const std::string name = folderPart + std::string(static_cast<std::size_t>(length), 'A');
      ReplacingFile file = open(name);
      file.write("text\n");
      EXPECT_EQ(file.commit(), Committed::yes) << name.size() << " bytes: " << file.failure();
      EXPECT_EQ(contentOf(name), "text\n") << name.size();
      EXPECT_EQ(file.failure(), "") << name.size();
      fs::remove(name);
    }
  }
  ReplacingFile tooLong = open(std::string(static_cast<std::size_t>(longest) + 1, 'A'));
  tooLong.write("text\n");
  EXPECT_EQ(tooLong.commit(), Committed::no);
  EXPECT_EQ(tooLong.failure(), "File name too long");
  EXPECT_EQ(entries(), 1u) << "only the folder sub, no temporary file";
}

TEST_P(ReplacingFileTest, ReadOnlyEarlierFileIsRefusedAndKept) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  put("report.csv", "old\n");
  fs::permissions("report.csv", fs::perms(0444));
  ReplacingFile file = open("report.csv");
  file.write("new\n");
  EXPECT_EQ(file.commit(), Committed::no);
  EXPECT_EQ(contentOf("report.csv"), "old\n");
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(file.failure(), "Permission denied");
}

TEST_P(ReplacingFileTest, LeftoverTemporaryOfAnotherRunIsNotTouched) {
  put("report.csv.tmp", "someone else's\n");
  {
    ReplacingFile file = open("report.csv");
    file.write("new\n");
    EXPECT_EQ(file.commit(), Committed::yes);
  }
  EXPECT_EQ(contentOf("report.csv"), "new\n");
  EXPECT_EQ(contentOf("report.csv.tmp"), "someone else's\n");
  EXPECT_EQ(entries(), 2u);
}

// A folder that may be written and searched but not read cannot be opened to be flushed, yet the
// rename into it has happened: the text is there, and the caller must not call it lost.
TEST_P(ReplacingFileTest, UnflushableFolderStillHoldsTheCommittedText) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may open any folder";
  fs::create_directory("out");
  put("out/report.csv", "old\n");
  fs::permissions("out", fs::perms(0300));
  Committed committed = Committed::no;
  int error = 0;
  {
    ReplacingFile file = open("out/report.csv");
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

// Runs `whileWriting` in a child process that has written half a report over "old\n", then
// commits; returns the child's wait status.
template <typename Action>
int statusOfAChildThat(Temporary temporary, Action whileWriting) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore{0, 0};  // SIGQUIT and SIGXCPU would dump one into the folder
    ::setrlimit(RLIMIT_CORE, &noCore);
    ReplacingFile file("report.csv", temporary);
    file.write("half of a new report");
    whileWriting();
    ::_exit(file.commit() == Committed::yes ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST_P(ReplacingFileTest, EndingSignalWhileWritingLeavesOnlyTheEarlierFile) {
  std::vector<int> signals = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,  SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGRTMIN, SIGRTMAX};
  // Nothing can catch SIGKILL, so only a file that has no name yet survives it.
  if (!named()) signals.push_back(SIGKILL);
  for (const int signal : signals) {
    put("report.csv", "old\n");
    const int status = statusOfAChildThat(GetParam(), [signal] { ::raise(signal); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "signal " << signal << ": wait status " << status;
    EXPECT_EQ(contentOf("report.csv"), "old\n") << "signal " << signal;
    EXPECT_EQ(entries(), 1u) << "signal " << signal;
  }
}

TEST_P(ReplacingFileTest, SignalIgnoredBeforehandStaysIgnored) {
  put("report.csv", "old\n");
  // As under nohup: the report goes on and is committed.
  std::signal(SIGHUP, SIG_IGN);
  const int status = statusOfAChildThat(GetParam(), [] { ::raise(SIGHUP); });
  std::signal(SIGHUP, SIG_DFL);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_EQ(contentOf("report.csv"), "half of a new report");
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
