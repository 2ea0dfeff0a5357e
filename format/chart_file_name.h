#pragma once

// The file name of a stock's price chart: "price-chart-CODE-D-M-YYYY.svg" for one day,
// "price-chart-CODE.svg" for all of its days. A code is raw bytes from the data files, so the
// bytes that would leave the folder or break the name are written %XX (two upper-case hex digits):
// "/" as %2F, NUL as %00, "%" itself as %25 (so the name reads back to one code), and a leading "."
// as %2E. Every other byte stays as it is. O(length of the code).

#include <optional>
#include <string>
#include <string_view>

#include "model/date.h"

// `code` with the bytes above escaped.
std::string escapeCodeForFileName(std::string_view code);

// The chart's file name for `code`, on `date` or, without one, over all days.
std::string chartFileName(std::string_view code, const std::optional<Date>& date);
