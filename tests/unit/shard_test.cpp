#include "load/shard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A code listed twice keeps the place of its first line, so every code lies in one shard: the
// places count distinct codes, here C0 A1 B2 E3 D4 (the second C and A
// are repeats).
const std::vector<std::string> kIndex = {"C", "A", "C", "B", "E", "A", "D"};

// Every shard of the same files tells the same origin; another code index or --codes list, even
// one line moved or one byte changed, tells another, so that a merge can refuse the mix.
TEST(ShardCodes, ShardsDealtFromTheSameFilesTellTheSameOrigin) {
  const std::vector<std::string> codes = {"A", "B"};
  const std::string origin = ShardCodes(kIndex, {1, 3}, codes).dealtFrom();
  for (unsigned index = 2; index <= 3; ++index) {
    EXPECT_EQ(ShardCodes(kIndex, {index, 3}, codes).dealtFrom(), origin);
  }
  std::vector<std::string> moved = kIndex;
  std::swap(moved[0], moved[1]);
  std::vector<std::string> changed = kIndex;
  changed.back() = "d";
  const std::vector<std::string> others[] = {moved, changed, {"C", "A", "C", "B", "E", "A"}};
  for (const std::vector<std::string>& other : others) {
    EXPECT_NE(ShardCodes(other, {1, 3}, codes).dealtFrom(), origin);
  }
  EXPECT_NE(ShardCodes(kIndex, {1, 3}).dealtFrom(), origin);
  EXPECT_NE(ShardCodes(kIndex, {1, 3}, std::vector<std::string>{"A", "C"}).dealtFrom(), origin);
  // A code holding a line feed does not pass for two codes.
  EXPECT_NE(ShardCodes({"A\nB"}, {1, 1}).dealtFrom(), ShardCodes({"A", "B"}, {1, 1}).dealtFrom());
}

TEST(ShardCodes, DealsEveryCodeOutToExactlyOneShardByItsFirstPlace) {
  for (unsigned count = 1; count <= 7; ++count) {
    std::map<std::string, int> shardsOf;
    for (unsigned index = 1; index <= count; ++index) {
      const ShardCodes shard(kIndex, {index, count});
      for (const std::string& code : shard.codes()) ++shardsOf[code];
      EXPECT_TRUE(std::is_sorted(shard.codes().begin(), shard.codes().end()));
    }
    EXPECT_EQ(shardsOf,
              (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}}))
        << count << " shards";
  }
  EXPECT_EQ(ShardCodes(kIndex, {1, 2}).codes(), (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(ShardCodes(kIndex, {2, 2}).codes(), (std::vector<std::string>{"A", "E"}));
  EXPECT_TRUE(ShardCodes(kIndex, {6, 6}).codes().empty());
}

TEST(ShardCodes, TellsCodesOfOtherShardsFromCodesTheIndexLacks) {
  const ShardCodes shard(kIndex, {2, 2});
  EXPECT_TRUE(shard.holds("A"));
  EXPECT_FALSE(shard.holds("C"));
  EXPECT_TRUE(shard.listed("C"));
  EXPECT_FALSE(shard.listed("Z"));
}

// The lines of a file go by the entry it was read for: a code listed twice has two, and a code
// whose folder holds another's (A and A/B) is told apart by its entry, not its files' paths.
TEST(ShardCodes, NamesTheCodeOfEachOfItsEntries) {
  const ShardCodes shard({"A", "B", "A/B", "A"}, {1, 2});  // A and A/B: entries 1, 3 and 4
  const std::map<std::uint64_t, std::optional<std::string>> expected = {
      {0, std::nullopt}, {1, "A"}, {2, std::nullopt}, {3, "A/B"}, {4, "A"}, {5, std::nullopt}};
  for (const auto& [entry, code] : expected) EXPECT_EQ(shard.codeOfEntry(entry), code) << entry;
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
