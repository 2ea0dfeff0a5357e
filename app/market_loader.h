#pragma once

// Loads a market from its folder: code_index.txt, each listed code's sales_index.txt and each
// listed sales file (two header lines, then one trade per line). Files that cannot be read and
// empty names are skipped; a code none of whose sales files holds a trade gets no stock.
// This is the one place of the program with threads: sales files are read and parsed in parallel,
// each by one worker into buffers that nothing else touches, and the results are merged on the
// calling thread in load order (the code index's order, then each sales index's order, then line
// order). Of equal trades the first in load order is kept, so the market is the same whatever the
// thread count. Cost: O(t log t) for t trades of a file, spread over the threads; memory holds the
// market plus the files in flight (a few per thread).

#include <map>
#include <string>

#include "store/stock.h"

struct LoadSettings {
  std::string folder = ".";  // where code_index.txt is; "." reads by plain relative names
  unsigned threads = 0;      // workers that parse sales files; 0: one per core, 1: none
};

// The stocks of the market in `settings.folder`, keyed by code.
std::map<std::string, Stock> loadMarket(const LoadSettings& settings);
