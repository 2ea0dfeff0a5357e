#pragma once

// The file names of a stock's answers: a price chart "price-chart-CODE-D-M-YYYY.svg" for one day,
// "price-chart-CODE.svg" for all of its days; a span of days in a chart's or a report's name is
// "D-M-YYYY-to-D-M-YYYY", or "from-D-M-YYYY" and "to-D-M-YYYY" when one side is open. A code is raw
// bytes from the data files, so the bytes that would leave the folder or break the name are written
// %XX (two upper-case hex digits):
// "/" as %2F, NUL as %00, "%" itself as %25 (so the name reads back to one code), and a leading "."
// as %2E. Every other byte stays as it is. O(length of the code).

#include <optional>
#include <string>
#include <string_view>

#include "model/date.h"
#include "model/date_span.h"

// `code` with the bytes above escaped.
std::string escapeCodeForFileName(std::string_view code);

// The chart's file name for `code`, on `date` or, without one, over all days.
std::string chartFileName(std::string_view code, const std::optional<Date>& date);

// "PREFIX-CODE-SPAN" + extension, with the code escaped as above: "price-change-AXR-6-3-2017-to-
// 10-3-2017.csv".
std::string spanFileName(std::string_view prefix, std::string_view code, const DateSpan& span,
                         std::string_view extension);
