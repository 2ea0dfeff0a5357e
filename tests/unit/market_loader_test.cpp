#include "load/market_loader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "format/file_problem_text.h"
#include "tests/unit/market_folder.h"
#include "tests/unit/plain_market.h"

namespace fs = std::filesystem;

namespace {

// The loader must give exactly the market of loadOneByOne (tests/unit/plain_market.h), which
// files every trade one by one in load order, with any number of threads.

LoadSettings settingsFor(const fs::path& folder, unsigned threads) {
  LoadSettings settings;
  settings.folder = folder.string();
  settings.threads = threads;
  return settings;
}

// The lowest descriptor free now: under a limit of that many the process can open no file.
int lowestFreeDescriptor() {
  const int fd = ::dup(0);
  ::close(fd);
  return fd;
}

// Holds the soft limit of open files at `limit` while it lives.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(int limit) {
    ::getrlimit(RLIMIT_NOFILE, &before);
    rlimit lowered = before;
    lowered.rlim_cur = static_cast<rlim_t>(limit);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &before); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit before{};
};

class MarketLoaderTest : public ::testing::Test {
 protected:
  void put(const fs::path& name, const std::string& text) const { market.put(name, text); }

  MarketFolder market;
  const fs::path& folder = market.path();
};

// A messy market: repeats within and across files (-0 against 0 among them), a day spread over
// several files, a code listed twice, CR LF lines, blank and empty lines, headers shaped like
// trades, a last line without LF, lines just within and past the longest a sales file may have
// (a header and a last line among them), and names of files that are missing or are folders.
TEST_F(MarketLoaderTest, EveryThreadCountGivesTheMarketOfLoadingOneByOne) {
  std::mt19937 random(17);
  const std::vector<std::string> codes = {"AAA", "BBB", "CCC", "DDD", "EEE"};
  std::string codeIndex;
  for (const std::string& code : codes) codeIndex += code + "\n";
  codeIndex += "\nAAA\nMISSING\n";
  put("code_index.txt", codeIndex);
  const auto pick = [&random](std::initializer_list<const char*> choices) {
    return std::string(choices.begin()[random() % choices.size()]);
  };
  for (const std::string& code : codes) {
    std::string salesIndex;
    for (int f = 0; f < 9; ++f) {
      const std::string name = "sales" + std::to_string(f) + ".csv";
      salesIndex += name + (f % 4 == 3 ? "\r\n" : "\n");
      std::string text = f == 0   ? "1/3/2017 9:00:00 AM,1,1\n2/3/2017 9:00:00 AM,2,2\n"
                         : f == 5 ? std::string(kLongestSalesLine + 1, '1') + "\r\n\n"
                                  : "h\n\n";
      for (int line = 0; line < 400; ++line) {
        const int day = 1 + static_cast<int>(random() % 4);
        text += std::to_string(day) + "/3/2017 " + std::to_string(random() % 13) + ":" +
                pick({"00", "15", "30"}) + ":0" + std::to_string(random() % 3) + " " +
                pick({"AM", "PM", "am"}) + "," + pick({"10", "10.5", "-0", "0", "9.99", "1e2"}) +
                "," + pick({"100", "0", "-0", "250", "100.0"}) + pick({"", "", ",x", "\r"}) + "\n";
        if (line % 50 == 0) text += pick({"", "   ", "garbage", "\r"}) + "\n";
        // Within the longest with its CR, then past it: the second is no trade of 1/3/2017.
        if (line % 150 == 0) {
          const std::string longest =
              "1/3/2017 9:00:00 AM,7,7" + std::string(kLongestSalesLine - 23, ' ');
          text += longest + pick({"\r\n", "\n"}) + longest + pick({"1", "\r1", " "}) + "\n";
        }
      }
      if (f == 8) text += "4/3/2017 1:00:00 PM,5,5";   // no LF at the end
      if (f == 7) text += std::string(3 << 20, '\0');  // past any buffer, and no LF
      put(fs::path(code) / name, text);
    }
    salesIndex += "absent.csv\nfolder.csv\n";
    fs::create_directories(folder / code / "folder.csv");
    put(fs::path(code) / "sales_index.txt", salesIndex);
  }

  const PlainLoad plain = loadOneByOne(folder.string());
  const std::vector<std::string> expected = describeTrades(plain.stocks);
  ASSERT_GT(expected.size(), 1000u);
  for (unsigned threads : {1u, 2u, 3u, 8u}) {
    LoadSettings settings = settingsFor(folder, threads);
    settings.inspectLines = true;
    const LoadedMarket market = loadMarket(settings);
    EXPECT_EQ(describeTrades(market.stocks), expected) << threads << " threads";
    EXPECT_EQ(market.report.dataLines, plain.dataLines) << threads << " threads";
    EXPECT_EQ(market.report.emptyLines, plain.emptyLines) << threads << " threads";
    EXPECT_EQ(market.report.uncleanLines, plain.uncleanLines) << threads << " threads";
  }
  EXPECT_EQ(salesFileTradeLines(settingsFor(folder, 1)), plain.dataLines - plain.emptyLines);
}

// Hundreds of codes of a few tiny files each, one code listed twice far apart, one day of a code
// spread over its two entries' files: many batches in every step, and runs of one stock that
// come from entries that are not neighbours.
TEST_F(MarketLoaderTest, WideMarketOfTinyFilesGivesTheMarketOfLoadingOneByOne) {
  std::string codeIndex;
  for (int c = 0; c < 300; ++c) {
    const std::string code = "C" + std::to_string(c * 7919 % 300);  // not in code order
    codeIndex += code + "\n";
    std::string salesIndex;
    for (int f = 0; f < 3; ++f) {
      const std::string name = "s" + std::to_string(f) + ".csv";
      salesIndex += name + "\n";
      put(fs::path(code) / name, "h\nh\n" + std::to_string(1 + (c + f) % 3) + "/3/2017 9:0" +
                                     std::to_string(f) + ":00 AM," + std::to_string(c % 5) +
                                     ",1\n1/3/2017 9:00:00 AM,1,1\n");
    }
    put(fs::path(code) / "sales_index.txt", salesIndex);
  }
  codeIndex += "C17\n";
  put("code_index.txt", codeIndex);

  const std::vector<std::string> expected = describeTrades(loadOneByOne(folder.string()).stocks);
  for (unsigned threads : {1u, 2u, 3u, 8u}) {
    const LoadedMarket market = loadMarket(settingsFor(folder, threads));
    EXPECT_EQ(market.stocks.size(), 300u);
    EXPECT_EQ(market.report.salesFilesRead, 900u + 3u);
    EXPECT_EQ(describeTrades(market.stocks), expected) << threads << " threads";
  }
}

// Short of descriptors the workers wait for one another's files to close instead of skipping a
// file: with a single descriptor to spare, eight workers load the market of one, every time.
// With none at all, no file can be read and the load fails rather than give an empty market.
TEST_F(MarketLoaderTest, ShortOfDescriptorsTheLoadWaitsForAFileToCloseAndWithNoneFails) {
#ifdef STOCKMARKET_SANITIZED
  GTEST_SKIP() << "the sanitizers' checks open descriptors of their own (a pipe to probe memory)";
#endif
  std::string codeIndex;
  for (int c = 0; c < 40; ++c) {
    const std::string code = "C" + std::to_string(c);
    codeIndex += code + "\n";
    put(fs::path(code) / "sales_index.txt", "a.csv\nb.csv\nc.csv\n");
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
      put(fs::path(code) / name, "h\nh\n1/3/2017 9:00:00 AM," + std::to_string(c) + ",1\n");
    }
  }
  put("code_index.txt", codeIndex);
  const std::vector<std::string> expected = describeTrades(loadOneByOne(folder.string()).stocks);
  {
    const DescriptorLimit oneToSpare(lowestFreeDescriptor() + 1);
    for (int round = 0; round < 5; ++round) {
      const LoadedMarket market = loadMarket(settingsFor(folder, 8));
      EXPECT_EQ(market.report.salesFilesRead, 120u) << "round " << round;
      EXPECT_TRUE(market.report.skippedSalesFiles.empty()) << "round " << round;
      EXPECT_EQ(describeTrades(market.stocks), expected) << "round " << round;
    }
  }
  const DescriptorLimit noneToSpare(lowestFreeDescriptor());
  for (const unsigned threads : {1u, 8u}) {
    try {
      loadMarket(settingsFor(folder, threads));
      ADD_FAILURE() << threads << " threads: a load without descriptors gave a market";
    } catch (const OutOfDescriptors& failure) {
      EXPECT_EQ(failure.error(), EMFILE);
      EXPECT_EQ(failure.path(), (folder / "code_index.txt").string());
    }
  }
}

// A thread count far beyond the work or the machine is taken as a cap: no more workers than
// files, nor than four a core. /proc/self/task lists the threads alive while the load reports
// its progress.
TEST_F(MarketLoaderTest, ThreadCountBeyondTheWorkOrTheCoresIsCapped) {
  put("code_index.txt", "AAA\nBBB\n");
  for (const char* code : {"AAA", "BBB"}) {
    put(fs::path(code) / "sales_index.txt", "a.csv\nb.csv\nc.csv\n");
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
      put(fs::path(code) / name, "h\nh\n1/3/2017 9:00:00 AM,1,1\n");
    }
  }
  const auto threadsAlive = [] {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) count += entry.exists();
    return count;
  };
  const std::size_t before = threadsAlive();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (const unsigned asked : {2000u, 100000u}) {
    LoadSettings settings = settingsFor(folder, asked);
    std::size_t most = 0;
    settings.onProgress = [&](std::size_t, std::size_t) { most = std::max(most, threadsAlive()); };
    const LoadedMarket market = loadMarket(settings);
    EXPECT_EQ(market.stocks.size(), 2u);
    EXPECT_GT(market.report.workerThreads, 0u);
    EXPECT_LE(market.report.workerThreads, std::min(6u, 4 * cores)) << asked;
    EXPECT_LE(most, before + std::min(6u, 4 * cores)) << asked;
  }
}

TEST_F(MarketLoaderTest, CodeWithoutTradesGetsNoStock) {
  put("code_index.txt", "EMPTY\nONE");
  put("EMPTY/sales_index.txt", "a.csv\n");
  put("EMPTY/a.csv", "header\n1/3/2017 9:00:00 AM,1,1\n\n");
  put("ONE/sales_index.txt", "a.csv");
  put("ONE/a.csv", "header\nheader\n   \n");
  const std::map<std::string, Stock> stocks = loadMarket(settingsFor(folder, 2)).stocks;
  ASSERT_EQ(stocks.size(), 1u);
  EXPECT_EQ(stocks.begin()->first, "ONE");
  EXPECT_EQ(stocks.begin()->second.tradesOn(Date(0, 0, 0)).size(), 1);
}

// Neither a FIFO without a writer nor an endless device may stall or swell the load.
TEST_F(MarketLoaderTest, FifosAndDevicesAreSkippedWithoutBlocking) {
  put("code_index.txt", "ABC\n");
  put("ABC/sales_index.txt", "fifo\nzero\ngood.csv\n");
  ASSERT_EQ(::mkfifo((folder / "ABC" / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "ABC" / "zero");
  put("ABC/good.csv", "h\nh\n1/3/2017 9:00:00 AM,1,1\n");
  const std::map<std::string, Stock> stocks = loadMarket(settingsFor(folder, 1)).stocks;
  ASSERT_EQ(stocks.count("ABC"), 1u);
  EXPECT_EQ(stocks.at("ABC").tradesOn(Date(1, 3, 2017)).size(), 1);
}

// A read that fails part way (here the program's own memory, which cannot be read from address
// 0) is told apart from the end of the file, and the load goes on with the other files.
TEST_F(MarketLoaderTest, ReadErrorIsReportedAndTheOtherFilesStillLoad) {
  put("code_index.txt", "ABC\n");
  put("ABC/sales_index.txt", "memory\ngood.csv\nmissing.csv\n");
  fs::create_symlink("/proc/self/mem", folder / "ABC" / "memory");
  put("ABC/good.csv", "h\nh\n1/3/2017 9:00:00 AM,1,1\n");
  const LoadedMarket market = loadMarket(settingsFor(folder, 2));
  EXPECT_EQ(market.stocks.at("ABC").tradesOn(Date(1, 3, 2017)).size(), 1);
  ASSERT_EQ(market.report.readErrors.size(), 1u);
  EXPECT_EQ(market.report.readErrors[0].path, (folder / "ABC" / "memory").string());
  ASSERT_EQ(market.report.skippedSalesFiles.size(), 1u);
  EXPECT_EQ(fileProblemText(market.report.skippedSalesFiles[0]), "missing");
  EXPECT_EQ(market.report.salesFilesRead, 2u);
}

TEST_F(MarketLoaderTest, DayBeyondTheLimitIsRefusedRatherThanOverflowed) {
  put("code_index.txt", "ABC\n");
  put("ABC/sales_index.txt", "a.csv\nb.csv\n");
  put("ABC/a.csv",
      "h\nh\n1/3/2017 9:00:00 AM,1,1\n1/3/2017 9:00:00 AM,1,1\n2/3/2017 9:00:00 AM,1,2\n");
  put("ABC/b.csv", "h\nh\n1/3/2017 9:00:00 AM,1,2\n");
  LoadSettings settings = settingsFor(folder, 2);
  settings.maxTradesPerDay = 2;
  EXPECT_NO_THROW(loadMarket(settings));  // repeats do not count
  put("ABC/b.csv", "h\nh\n1/3/2017 9:00:00 AM,1,2\n1/3/2017 9:00:00 AM,1,3\n");
  EXPECT_THROW(loadMarket(settings), DayTooLarge);
}

// A name is used exactly as written: one with a NUL in it is not cut short at the NUL into the
// name of another file.
TEST_F(MarketLoaderTest, NameWithANulByteIsMissingRatherThanCutShort) {
  put("code_index.txt", std::string("ABC\0junk\nABC\n", 13));
  put("ABC/sales_index.txt", std::string("a.csv\0b\na.csv\n", 14));
  put("ABC/a.csv", "h\nh\n1/3/2017 9:00:00 AM,1,1\n");
  const LoadedMarket market = loadMarket(settingsFor(folder, 1));
  EXPECT_EQ(market.stocks.size(), 1u);
  EXPECT_EQ(market.report.salesFilesRead, 1u);
  ASSERT_EQ(market.report.skippedIndexes.size(), 1u);
  EXPECT_EQ(market.report.skippedIndexes[0].kind, LoadReport::FileProblem::Kind::missing);
  ASSERT_EQ(market.report.skippedSalesFiles.size(), 1u);
  EXPECT_EQ(market.report.skippedSalesFiles[0].kind, LoadReport::FileProblem::Kind::missing);
}

// Each problem names the entry of the code index it was read for, counted over every entry (an
// empty line is none), so that a code listed twice tells its files twice, at each of its places,
// and a load of some codes alone places them as the whole market's load does.
TEST_F(MarketLoaderTest, ProblemsNameTheEntryTheyWereReadFor) {
  put("code_index.txt", "A\nB\n\nA\nC\n");
  put("A/sales_index.txt", "gone.csv\na.csv\n");
  put("A/a.csv", "h\nh\n1/3/2017 9:00:00 AM,x,1\n");
  LoadSettings settings = settingsFor(folder, 1);
  settings.inspectLines = true;
  settings.onlyCodes = std::vector<std::string>{"A", "C"};
  const auto entriesOf = [](const auto& listed) {
    std::vector<std::uint64_t> entries;
    for (const auto& one : listed) entries.push_back(one.entry);
    return entries;
  };
  for (const unsigned threads : {1u, 3u}) {
    settings.threads = threads;
    const LoadReport report = loadMarket(settings).report;
    EXPECT_EQ(entriesOf(report.skippedSalesFiles), (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(entriesOf(report.firstUncleanLines), (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(entriesOf(report.skippedIndexes), (std::vector<std::uint64_t>{4}));
  }
  LoadReport indexReport;
  const MarketIndex index = readMarketIndex(settings, indexReport);
  const StockLoad stock = loadStock(settings, index, {0, 1});
  ASSERT_EQ(stock.entryReports.size(), 2u);
  EXPECT_EQ(entriesOf(stock.entryReports[1].skippedSalesFiles), (std::vector<std::uint64_t>{3}));
}

}  // namespace
