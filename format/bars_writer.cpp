#include "format/bars_writer.h"

#include "format/column_list.h"
#include "format/summary_fields.h"

namespace {

const Bar& itself(const Bar& bar) { return bar; }
const Bar& barOf(const MarketBar& row) { return row.bar; }

template <typename Row, const Bar& (*bar)(const Row&)>
const DaySummary& summaryOf(const Row& row) {
  return bar(row).summary;
}

// The columns of a bar after its code, for rows that hold a bar where `bar` finds it.
template <typename Row, const Bar& (*bar)(const Row&)>
std::vector<Column<Row>> barColumns() {
  return joined<Row>({
      {{"date", ColumnKind::date,
        [](const Row& row) -> FieldValue { return bar(row).summary.date; }},
       {"start", ColumnKind::clockTime,
        [](const Row& row) -> FieldValue { return bar(row).start; }},
       {"end", ColumnKind::clockTime, [](const Row& row) -> FieldValue { return bar(row).end; }}},
      summaryColumns<Row, summaryOf<Row, bar>>(),
      {{"datetime", ColumnKind::dateTime,
        [](const Row& row) -> FieldValue {
          return DateTime{bar(row).summary.date, bar(row).start};
        },
        false}},
  });
}

const ColumnList<StockBars, Bar> kColumns = {
    {{"code", ColumnKind::text,
      [](const StockBars& bars) -> FieldValue { return std::string_view(bars.code); }}},
    barColumns<Bar, itself>(),
    &StockBars::bars,
    "bars",
};

const ColumnList<std::vector<MarketBar>, MarketBar> kMarketColumns = {
    {},
    joined<MarketBar>({
        {{"code", ColumnKind::text,
          [](const MarketBar& row) -> FieldValue { return std::string_view(row.code); }}},
        barColumns<MarketBar, barOf>(),
    }),
    nullptr,
    "rows",
};

}  // namespace

const AnswerWriters<StockBars> kStockBarsWriters = writersOf<kColumns>;
const AnswerWriters<std::vector<MarketBar>> kMarketBarsWriters = writersOf<kMarketColumns>;
