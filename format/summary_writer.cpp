#include "format/summary_writer.h"

#include <string>
#include <string_view>
#include <vector>

#include "format/columns.h"
#include "format/summary_fields.h"

namespace {

// The names of the columns, the header of the text and of the rows for programs alike; the text
// leaves out the last two, the times of the high and the low, and names the count its own way.
const std::vector<std::string_view>& columns() {
  static const std::vector<std::string_view> names =
      summaryColumns({"code", "date"}, "trade_count", {"high_time", "low_time"});
  return names;
}

void writeText(const StockSummary& summary, Output& out) {
  writeColumns(out, summary.days.size() + 1,
               {false, false, true, true, true, true, true, true, true, true},
               [&](std::size_t row, std::size_t column) -> std::string {
                 if (row == 0) return std::string(textHeaderName(columns()[column]));
                 const DaySummary& day = summary.days[row - 1];
                 if (column == 0) return summary.code;
                 if (column == 1) return day.date.toString();
                 return summaryCellText(day, column - 2);
               });
}

Table rowsOf(const StockSummary& summary) {
  Table table;
  table.columns = columns();
  table.sharedColumns = 1;
  table.rowsName = "days";
  table.shared = [&summary](FieldSink& fields) { fields.text(summary.code); };
  table.rows = [&summary](FieldSink& fields) {
    for (const DaySummary& day : summary.days) {
      fields.date(day.date);
      giveSummaryFields(fields, day);
      giveExtremeTimes(fields, day);
      fields.endRow();
    }
  };
  return table;
}

}  // namespace

const AnswerWriters<StockSummary> kStockSummaryWriters = {writeText, rowsOf};
