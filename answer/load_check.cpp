/*
 * Condenses the market's load report into one verdict and passes the report on uncopied.
 */
#include "answer/load_check.h"

LoadCheck checkLoad(const Market& market) {
  const LoadReport& report = market.loadReport();
  const bool clean = report.skippedIndexes.empty() && report.skippedSalesFiles.empty() &&
                     report.readErrors.empty() && report.uncleanLines == 0;
  return {&report, clean};
}
