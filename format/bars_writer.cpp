/*
 * Gives a stock's bars two forms: a text table filled cell by cell through a callback, and a Table
 * whose callbacks feed typed fields to the other formats' writers. Both use one list of column
 * names, so cells and fields must keep its order.
 */
#include "format/bars_writer.h"

#include <string>
#include <string_view>
#include <vector>

#include "format/columns.h"
#include "format/summary_fields.h"

namespace {

const std::vector<std::string_view>& columns() {
  static const std::vector<std::string_view> names =
      summaryColumns({"code", "date", "start", "end"}, "trade_count", {});
  return names;
}

void writeText(const StockBars& answer, Output& out) {
  std::vector<bool> rightAligned(columns().size(), true);
  rightAligned[0] = rightAligned[1] = false;
  // One row more than there are bars: row 0 is the header, so row 1 shows bars[0].
  writeColumns(out, answer.bars.size() + 1, rightAligned,
               [&](std::size_t row, std::size_t column) -> std::string {
                 if (row == 0) return std::string(columns()[column]);
                 const Bar& bar = answer.bars[row - 1];
                 switch (column) {
                   case 0:
                     return answer.code;
                   case 1:
                     return bar.summary.date.toString();
                   case 2:
                     return bar.start.toString();
                   case 3:
                     return bar.end.toString();
                   default:
                     // The cases above take columns 0 to 3, so column 4 is summary cell 0.
                     return summaryCellText(bar.summary, column - 4);
                 }
               });
}

Table rowsOf(const StockBars& answer) {
  Table table;
  table.columns = columns();
  table.sharedColumns = 1;
  table.rowsName = "bars";
  // Both callbacks hold the answer by reference, so it must outlive the returned table.
  table.shared = [&answer](FieldSink& fields) { fields.text(answer.code); };
  table.rows = [&answer](FieldSink& fields) {
    for (const Bar& bar : answer.bars) {
      fields.date(bar.summary.date);
      fields.time(bar.start);
      fields.time(bar.end);
      giveSummaryFields(fields, bar.summary);
      fields.endRow();
    }
  };
  return table;
}

}  // namespace

const AnswerWriters<StockBars> kStockBarsWriters = {writeText, rowsOf};
