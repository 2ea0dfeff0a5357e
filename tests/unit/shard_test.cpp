#include "load/shard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A code listed twice keeps the place of its first line, so every code lies in one shard: the
// places count distinct codes, here C0 A1 B2 E3 D4 (the second C and A
// are repeats).
const std::vector<std::string> kIndex = {"C", "A", "C", "B", "E", "A", "D"};

TEST(ShardCodes, DealsEveryCodeOutToExactlyOneShardByItsFirstPlace) {
  for (unsigned count = 1; count <= 7; ++count) {
    std::map<std::string, int> shardsOf;
    for (unsigned index = 1; index <= count; ++index) {
      const ShardCodes shard(".", kIndex, {index, count});
      for (const std::string& code : shard.codes()) ++shardsOf[code];
      EXPECT_TRUE(std::is_sorted(shard.codes().begin(), shard.codes().end()));
    }
    EXPECT_EQ(shardsOf,
              (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}}))
        << count << " shards";
  }
  EXPECT_EQ(ShardCodes(".", kIndex, {1, 2}).codes(), (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(ShardCodes(".", kIndex, {2, 2}).codes(), (std::vector<std::string>{"A", "E"}));
  EXPECT_TRUE(ShardCodes(".", kIndex, {6, 6}).codes().empty());
}

TEST(ShardCodes, TellsCodesOfOtherShardsFromCodesTheIndexLacks) {
  const ShardCodes shard("m", kIndex, {2, 2});
  EXPECT_TRUE(shard.holds("A"));
  EXPECT_FALSE(shard.holds("C"));
  EXPECT_TRUE(shard.listed("C"));
  EXPECT_FALSE(shard.listed("Z"));
}

// The files of a load report come in the shard's load order; each is placed at the line of its
// entry, and the files of a code listed twice at the entry they follow.
TEST(ShardCodes, PlacesFilesAtTheLinesOfTheirEntries) {
  const ShardCodes shard("m", {"A", "B", "AB", "A"}, {1, 2});  // A and AB: lines 1, 3, 4
  const std::vector<std::string_view> paths = {"code_index.txt", "m/A/sales_index.txt",
                                               "m/AB/x.csv", "m/A/y.csv", "elsewhere"};
  EXPECT_EQ(shard.entryPlaces(paths), (std::vector<std::uint64_t>{0, 1, 3, 4, 0}));
  EXPECT_EQ(shard.codeOfFile("m/AB/x.csv"), "AB");
  EXPECT_EQ(shard.codeOfFile("m/A/y.csv"), "A");
  EXPECT_EQ(shard.codeOfFile("m/B/z.csv"), std::nullopt);
}

TEST(Shard, ReadsKOfNAndWritesItBack) {
  for (const char* text : {"1/1", "2/3", "8/8"}) {
    EXPECT_EQ(Shard::fromText(text)->toString(), text);
  }
  for (const char* text : {"", "0/1", "2/1", "1/0", "1", "/2", "1/", "1/2/3", "-1/2", " 1/2"}) {
    EXPECT_FALSE(Shard::fromText(text)) << text;
  }
}

}  // namespace
