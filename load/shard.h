#pragma once

// The part of a market that one of N machines answers about: the codes of code_index.txt dealt
// out in file order, the p-th distinct code (from 0) to shard p mod N + 1, so that every code
// lies in exactly one shard however often the index lists it (a repeat keeps the place of its
// first line). Besides the codes, a shard tells where each file of the market it reads comes in
// the load order of the whole market, which the lines and the load report of N shards are put
// back into. A plain value; copies are independent. Costs beside each function.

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
  // The shard `shard` of the market in `folder` whose code index lists `entries`, one a line in
  // file order (readCodeIndex). O(e log e) for e entries.
  ShardCodes(std::string folder, const std::vector<std::string>& entries, Shard shard);

  const Shard& shard() const { return which; }
  // The shard's codes, sorted as plain bytes and distinct. O(1).
  const std::vector<std::string>& codes() const { return own; }
  // True iff the code index lists `code`. O(log c).
  bool listed(const std::string& code) const;
  // True iff `code` is one of the shard's. O(log c).
  bool holds(const std::string& code) const;

  // The place in the whole market's load order of each file of `paths`, files of the shard's
  // stocks in the shard's load order (a load report's list): the line of code_index.txt, from
  // 1, of the entry whose folder holds it, the next such entry on from the file before; 0 for a
  // file of no entry of the shard (the code index itself). O(paths + entries).
  std::vector<std::uint64_t> entryPlaces(const std::vector<std::string_view>& paths) const;
  // The same for one file of such a list, `next` the shard's entry that the file before was of
  // (0 for the first file), moved on to this file's. O(entries).
  std::uint64_t entryPlace(std::string_view path, std::size_t& next) const;
  // The shard's code whose folder holds the file at `path`, the longest such; nothing when it
  // is none of theirs. O(c).
  std::optional<std::string> codeOfFile(std::string_view path) const;

 private:
  std::string folder;
  Shard which;
  std::vector<std::string> own;           // sorted
  std::vector<std::string> all;           // of the index, sorted and distinct
  std::vector<std::uint64_t> places;      // the lines of the shard's entries, ascending
  std::vector<std::string> entryFolders;  // beside `places`: the folder of each, with its '/'
};
