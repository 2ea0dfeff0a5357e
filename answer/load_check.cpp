#include "answer/load_check.h"

LoadCheck checkLoad(const Market& market) { return checkOf(market.loadReport()); }

LoadCheck checkOf(const LoadReport& report) {
  const bool clean = report.skippedIndexes.empty() && report.skippedSalesFiles.empty() &&
                     report.readErrors.empty() && report.uncleanLines == 0;
  return {&report, clean};
}
