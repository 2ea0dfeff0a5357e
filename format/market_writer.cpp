#include "format/market_writer.h"

#include "format/column_list.h"
#include "format/summary_fields.h"

namespace {

const DaySummary& dayOf(const MarketRow& row) { return row.day; }

const ColumnList<std::vector<MarketRow>, MarketRow> kColumns = {
    {},
    joined<MarketRow>({
        {{"code", ColumnKind::text,
          [](const MarketRow& row) -> FieldValue { return std::string_view(row.code); }},
         {"date", ColumnKind::date,
          [](const MarketRow& row) -> FieldValue { return row.day.date; }}},
        summaryColumns<MarketRow, dayOf>(),
        extremeTimeColumns<MarketRow, dayOf>(),
        {{"prev_close", ColumnKind::price,
          [](const MarketRow& row) { return optionalField(row.previousClose); }},
         {"change", ColumnKind::ratio,
          [](const MarketRow& row) { return optionalField(row.change); }},
         {"gap", ColumnKind::ratio, [](const MarketRow& row) { return optionalField(row.gap); }}},
    }),
    nullptr,
    "rows",
};

}  // namespace

const AnswerWriters<std::vector<MarketRow>> kMarketRowsWriters = writersOf<kColumns>;
