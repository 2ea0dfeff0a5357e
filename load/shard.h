#pragma once

// The part of a market that one of N machines answers about: the codes of code_index.txt dealt
// out in file order, the p-th distinct code (from 0) to shard p mod N + 1, so that every code
// lies in exactly one shard however often the index lists it (a repeat keeps the place of its
// first line). Besides the codes, a shard tells the code of each of its entries, by which the
// lines of its files (which the loader tags with their entry) are put among those of other
// shards. A plain value; copies are independent. Costs beside each function.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Shard `index` of `count`, 1 <= index <= count.
struct Shard {
  unsigned index = 1;
  unsigned count = 1;

  // "2/3".
  std::string toString() const;
  // The shard "K/N" names: whole numbers, 1 <= K <= N; nothing for any other text.
  static std::optional<Shard> fromText(std::string_view text);
};

class ShardCodes {
 public:
  // The shard `shard` of the market whose code index lists `entries`, one a line in file order
  // (readCodeIndex), for a run whose --codes lists `listed`, if any. O(e log e) for e entries.
  ShardCodes(const std::vector<std::string>& entries, Shard shard,
             const std::optional<std::vector<std::string>>& listed = std::nullopt);

  const Shard& shard() const { return which; }
  // What the codes were dealt from, as a text that machines reading the same code index and the
  // same --codes list give alike and others, but for a chance of 2^-64, not: a digest of each.
  // A merge of shards dealt from different files would lose stocks or count them twice. O(1).
  const std::string& dealtFrom() const { return dealt; }
  // The shard's codes, sorted as plain bytes and distinct. O(1).
  const std::vector<std::string>& codes() const { return own; }
  // True iff the code index lists `code`. O(log c).
  bool listed(const std::string& code) const;
  // True iff `code` is one of the shard's. O(log c).
  bool holds(const std::string& code) const;

  // The code of the shard's entry numbered `entry` among the code index's entries (from 1);
  // nothing when that entry is none of the shard's. O(log e) for the shard's e entries.
  std::optional<std::string> codeOfEntry(std::uint64_t entry) const;

 private:
  Shard which;
  std::string dealt;
  std::vector<std::string> own;         // sorted
  std::vector<std::string> all;         // of the index, sorted and distinct
  std::vector<std::uint64_t> places;    // the numbers of the shard's entries, ascending
  std::vector<std::string> entryCodes;  // beside `places`: the code of each
};
