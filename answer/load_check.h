#pragma once

// What loading made of the market's files, and whether it was all clean: the load report read in
// place, with the verdict that decides the exit status. O(1) once the market holds its load
// report; a market that reads its stocks when asked reads every stock not read yet, once.

#include "market/market.h"

struct LoadCheck {
  const LoadReport* report;  // the market's own, valid as long as the market
  // True iff no index or sales file was skipped or cut short and every line read cleanly. Empty
  // lines and repeated trades are normal and do not count against it.
  bool clean;
};

LoadCheck checkLoad(const Market& market);

// The check of `report`, which must outlive it: of a market's, or of its shards' added up.
LoadCheck checkOf(const LoadReport& report);
