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

ShardCodes::ShardCodes(const std::vector<std::string>& entries, Shard shard) : which(shard) {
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
