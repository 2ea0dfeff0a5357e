#include "format/market_totals_writer.h"

#include <optional>

#include "format/column_list.h"

namespace {

const ColumnList<std::vector<StockTotals>, StockTotals> kStockColumns = {
    {},
    {
        {"code", ColumnKind::text,
         [](const StockTotals& row) -> FieldValue { return std::string_view(row.code); }},
        {"from", ColumnKind::date, [](const StockTotals& row) -> FieldValue { return row.from; }},
        {"to", ColumnKind::date, [](const StockTotals& row) -> FieldValue { return row.to; }},
        {"open", ColumnKind::price, [](const StockTotals& row) { return optionalField(row.open); }},
        {"high", ColumnKind::price, [](const StockTotals& row) { return optionalField(row.high); }},
        {"low", ColumnKind::price, [](const StockTotals& row) { return optionalField(row.low); }},
        {"close", ColumnKind::price,
         [](const StockTotals& row) { return optionalField(row.close); }},
        {"volume", ColumnKind::volume,
         [](const StockTotals& row) -> FieldValue { return row.volume; }},
        {"value", ColumnKind::value,
         [](const StockTotals& row) -> FieldValue { return row.value; }},
        {"vwap", ColumnKind::averagePrice,
         [](const StockTotals& row) { return optionalField(row.vwap); }},
        {"trade_count", ColumnKind::count,
         [](const StockTotals& row) -> FieldValue { return row.tradeCount; }},
        {"day_count", ColumnKind::count,
         [](const StockTotals& row) -> FieldValue { return row.dayCount; }},
        {"prev_close", ColumnKind::price,
         [](const StockTotals& row) { return optionalField(row.previousClose); }},
        {"change", ColumnKind::ratio,
         [](const StockTotals& row) { return optionalField(row.change); }},
        {"high_date", ColumnKind::date,
         [](const StockTotals& row) { return optionalField(row.highDate); }},
        {"low_date", ColumnKind::date,
         [](const StockTotals& row) { return optionalField(row.lowDate); }},
    },
    nullptr,
    "rows",
};

const ColumnList<std::vector<DayTotals>, DayTotals> kDayColumns = {
    {},
    {
        {"date", ColumnKind::date, [](const DayTotals& row) -> FieldValue { return row.date; }},
        {"stock_count", ColumnKind::count,
         [](const DayTotals& row) -> FieldValue { return row.stockCount; }},
        {"advancers", ColumnKind::count,
         [](const DayTotals& row) -> FieldValue { return row.advancers; }},
        {"decliners", ColumnKind::count,
         [](const DayTotals& row) -> FieldValue { return row.decliners; }},
        {"unchanged", ColumnKind::count,
         [](const DayTotals& row) -> FieldValue { return row.unchanged; }},
        {"volume", ColumnKind::volume,
         [](const DayTotals& row) -> FieldValue { return row.volume; }},
        {"value", ColumnKind::value, [](const DayTotals& row) -> FieldValue { return row.value; }},
        {"trade_count", ColumnKind::count,
         [](const DayTotals& row) -> FieldValue { return row.tradeCount; }},
    },
    nullptr,
    "rows",
};

}  // namespace

const AnswerWriters<std::vector<StockTotals>> kStockTotalsWriters = writersOf<kStockColumns>;
const AnswerWriters<std::vector<DayTotals>> kDayTotalsWriters = writersOf<kDayColumns>;
