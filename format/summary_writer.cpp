#include "format/summary_writer.h"

#include "format/column_list.h"
#include "format/summary_fields.h"

namespace {

const DaySummary& itself(const DaySummary& day) { return day; }

const ColumnList<StockSummary, DaySummary> kColumns = {
    {{"code", ColumnKind::text,
      [](const StockSummary& summary) -> FieldValue { return std::string_view(summary.code); }}},
    joined<DaySummary>(
        {{{"date", ColumnKind::date, [](const DaySummary& day) -> FieldValue { return day.date; }}},
         summaryColumns<DaySummary, itself>(),
         extremeTimeColumns<DaySummary, itself>()}),
    &StockSummary::days,
    "days",
};

}  // namespace

const AnswerWriters<StockSummary> kStockSummaryWriters = writersOf<kColumns>;
