#include "format/stock_list_writer.h"

#include "format/column_list.h"

namespace {

// Text shows the stocks' lines without a header.
const ColumnList<std::vector<ListedStock>, ListedStock> kStockColumns = {
    {},
    {
        {"code", ColumnKind::text,
         [](const ListedStock& stock) -> FieldValue { return std::string_view(stock.code); }},
        {"day_count", ColumnKind::count,
         [](const ListedStock& stock) -> FieldValue { return stock.dayCount; }},
        {"first_date", ColumnKind::date,
         [](const ListedStock& stock) -> FieldValue { return stock.firstDate; }},
        {"last_date", ColumnKind::date,
         [](const ListedStock& stock) -> FieldValue { return stock.lastDate; }},
        {"trade_count", ColumnKind::count,
         [](const ListedStock& stock) -> FieldValue { return stock.tradeCount; }},
    },
    nullptr,
    "stocks",
    false,
};

// Text shows a line per day without a header, and leaves the code, which --list CODE names, out.
const ColumnList<TradingDays, TradingDay> kDayColumns = {
    {{"code", ColumnKind::text,
      [](const TradingDays& days) -> FieldValue { return std::string_view(days.code); }, false}},
    {
        {"date", ColumnKind::date, [](const TradingDay& day) -> FieldValue { return day.date; }},
        {"trade_count", ColumnKind::count,
         [](const TradingDay& day) -> FieldValue { return day.tradeCount; }},
    },
    &TradingDays::days,
    "days",
    false,
};

}  // namespace

const AnswerWriters<std::vector<ListedStock>> kStockListWriters = writersOf<kStockColumns>;
const AnswerWriters<TradingDays> kTradingDaysWriters = writersOf<kDayColumns>;
