#include "format/bars_writer.h"

#include "format/column_list.h"
#include "format/summary_fields.h"

namespace {

const DaySummary& summaryOf(const Bar& bar) { return bar.summary; }

const ColumnList<StockBars, Bar> kColumns = {
    {{"code", ColumnKind::text,
      [](const StockBars& bars) -> FieldValue { return std::string_view(bars.code); }}},
    joined<Bar>({
        {{"date", ColumnKind::date, [](const Bar& bar) -> FieldValue { return bar.summary.date; }},
         {"start", ColumnKind::clockTime, [](const Bar& bar) -> FieldValue { return bar.start; }},
         {"end", ColumnKind::clockTime, [](const Bar& bar) -> FieldValue { return bar.end; }}},
        summaryColumns<Bar, summaryOf>(),
    }),
    &StockBars::bars,
    "bars",
};

}  // namespace

const AnswerWriters<StockBars> kStockBarsWriters = writersOf<kColumns>;
