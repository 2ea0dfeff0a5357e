#pragma once

// The file names of the answers written to files: the price change report of a day
// "price-change-D-M-YYYY.csv" (the format's extension), and those of a stock: its report over a
// span "price-change-CODE-SPAN.csv", its price chart "price-chart-CODE-D-M-YYYY.svg" for one day,
// "price-chart-CODE.svg" for all of its days and "price-chart-CODE-SPAN.svg" for a span. A span is
// "D-M-YYYY-to-D-M-YYYY", or "from-D-M-YYYY" and "to-D-M-YYYY" when one side is open. A code is raw
// bytes from the data files, so the bytes that would leave the folder or break the name are written
// %XX (two upper-case hex digits):
// "/" as %2F, NUL as %00, "%" itself as %25 (so the name reads back to one code), and a leading "."
// as %2E. Every other byte stays as it is. A date is integers only, so it never names a folder.
// An answer that reads the trades of a window of the clock only says the window before the
// extension: "price-change-5-3-2017-0930-1000.csv". O(length of the code).

#include <optional>
#include <string>
#include <string_view>

#include "format/format.h"
#include "model/date.h"
#include "model/date_span.h"
#include "model/trade_filter.h"

// `code` with the bytes above escaped.
std::string escapeCodeForFileName(std::string_view code);

// The name of the report file of `date` in `format`: "price-change-5-3-2017.csv".
std::string reportFileName(const Date& date, Format format);

// The name of the report file of `code` over `span` in `format`:
// "price-change-AXR-6-3-2017-to-10-3-2017.csv".
std::string spanReportFileName(std::string_view code, const DateSpan& span, Format format);

// The chart's file name for `code`, on `date` or, without one, over all days.
std::string chartFileName(std::string_view code, const std::optional<Date>& date);

// The chart's file name for `code` over `span`: "price-chart-AXR-from-6-3-2017.svg".
std::string spanChartFileName(std::string_view code, const DateSpan& span);

// `name` with the part that says `window` before its extension; `name` as it is without one.
std::string withWindow(std::string name, const std::optional<ClockWindow>& window);
