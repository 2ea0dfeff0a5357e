#include "load/shard.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace {

std::optional<unsigned> wholeNumber(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string Shard::toString() const { return std::to_string(index) + "/" + std::to_string(count); }

std::optional<Shard> Shard::fromText(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<unsigned> index = wholeNumber(text.substr(0, slash));
  const std::optional<unsigned> count = wholeNumber(text.substr(slash + 1));
  if (!index || !count || *index < 1 || *index > *count) return std::nullopt;
  return Shard{*index, *count};
}

namespace {

// The 64-bit FNV-1a digest of `lines`, each after its length, so that no two lists of lines
// run together alike, in 16 hexadecimal digits.
std::string digestOf(const std::vector<std::string>& lines) {
  std::uint64_t digest = 14695981039346656037ULL;
  const auto add = [&digest](unsigned char byte) { digest = (digest ^ byte) * 1099511628211ULL; };
  for (const std::string& line : lines) {
    for (std::uint64_t size = line.size(), i = 0; i < 8; ++i, size >>= 8) {
      add(static_cast<unsigned char>(size & 0xff));
    }
    for (const char byte : line) add(static_cast<unsigned char>(byte));
  }
  std::string text(16, '0');
  for (std::size_t i = 16; i-- > 0; digest >>= 4) text[i] = "0123456789abcdef"[digest & 15];
  return text;
}

}  // namespace

ShardCodes::ShardCodes(const std::vector<std::string>& entries, Shard shard,
                       const std::optional<std::vector<std::string>>& listed)
    : which(shard),
      dealt("index " + digestOf(entries) + ", codes " + (listed ? digestOf(*listed) : "none")) {
  std::map<std::string_view, bool> placed;  // each code seen, and whether it is the shard's
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const auto [at, first] = placed.try_emplace(entries[e], false);
    if (first) {
      at->second = (placed.size() - 1) % shard.count == shard.index - 1;
      if (at->second) own.push_back(entries[e]);
    }
    if (!at->second) continue;
    places.push_back(e + 1);
    entryCodes.push_back(entries[e]);
  }
  std::sort(own.begin(), own.end());
  for (const auto& entry : placed) all.emplace_back(entry.first);
}

bool ShardCodes::listed(const std::string& code) const {
  return std::binary_search(all.begin(), all.end(), code);
}

bool ShardCodes::holds(const std::string& code) const {
  return std::binary_search(own.begin(), own.end(), code);
}

std::optional<std::string> ShardCodes::codeOfEntry(std::uint64_t entry) const {
  const auto at = std::lower_bound(places.begin(), places.end(), entry);
  if (at == places.end() || *at != entry) return std::nullopt;
  return entryCodes[static_cast<std::size_t>(at - places.begin())];
}
