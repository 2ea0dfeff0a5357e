#pragma once

// The codes a market holds that begin with a prefix, read from the map of code to stock (or to
// what it knows of a stock) that each kind of market in this layer keeps: how they answer
// Market::codesStartingWith. O(log s + the codes returned) for s codes.

#include <map>
#include <string>
#include <vector>

// The keys of `byCode` that begin with `prefix`, in order, those `skip` refuses left out.
template <typename Value, typename Skip>
std::vector<std::string> codesOf(const std::map<std::string, Value>& byCode,
                                 const std::string& prefix, Skip skip) {
  std::vector<std::string> codes;
  for (auto entry = byCode.lower_bound(prefix);
       entry != byCode.end() && entry->first.compare(0, prefix.size(), prefix) == 0; ++entry) {
    if (!skip(entry->second)) codes.push_back(entry->first);
  }
  return codes;
}

template <typename Value>
std::vector<std::string> codesOf(const std::map<std::string, Value>& byCode,
                                 const std::string& prefix) {
  return codesOf(byCode, prefix, [](const Value&) { return false; });
}
