/*
 * Gives the market's rows two shapes: aligned text columns, and a table whose fields are handed
 * one by one to a sink. Both take their names from one list of columns, but the text shows fewer
 * of them, so its column numbers and the list's part ways after the first ten.
 */
#include "format/market_writer.h"

#include <string>
#include <string_view>

#include "format/columns.h"
#include "format/summary_fields.h"

namespace {

// The columns for programs; the text leaves out the times of the high and the low.
const std::vector<std::string_view>& columns() {
  static const std::vector<std::string_view> names = summaryColumns(
      {"code", "date"}, "trade_count", {"high_time", "low_time", "prev_close", "change"});
  return names;
}

void writeText(const std::vector<MarketRow>& rows, Output& out) {
  constexpr std::size_t kTextColumns = 12;  // the summary's ten, prev_close and change
  std::vector<bool> rightAligned(kTextColumns, true);
  rightAligned[0] = rightAligned[1] = false;
  // Row 0 is the header, so row r shows rows[r - 1], and an empty answer still gets its header
  // line.
  writeColumns(out, rows.size() + 1, rightAligned,
               [&](std::size_t row, std::size_t column) -> std::string {
                 // The header skips the two times, which stand before prev_close and change.
                 if (row == 0) {
                   // Text column 10 takes name 12, prev_close, and column 11 takes name 13,
                   // change.
                   return std::string(textHeaderName(columns()[column < 10 ? column : column + 2]));
                 }
                 const MarketRow& market = rows[row - 1];
                 switch (column) {
                   case 0:
                     return market.code;
                   case 1:
                     return market.day.date.toString();
                   case 10:
                     return optionalCellText(market.previousClose);
                   case 11:
                     return optionalCellText(market.change, kAverageDigits);
                   default:
                     // Columns 2 to 9 land here and become summary cells 0 to 7.
                     return summaryCellText(market.day, column - 2);
                 }
               });
}

Table rowsOf(const std::vector<MarketRow>& rows) {
  Table table;
  table.columns = columns();
  table.rowsName = "rows";
  // The rows are captured by reference, so they must outlive the table.
  table.rows = [&rows](FieldSink& fields) {
    for (const MarketRow& row : rows) {
      fields.text(row.code);
      fields.date(row.day.date);
      giveSummaryFields(fields, row.day);
      // The fields must follow the order of columns(): the times go between the summary and
      // prev_close.
      giveExtremeTimes(fields, row.day);
      fields.number(row.previousClose);
      fields.number(row.change);
      fields.endRow();
    }
  };
  return table;
}

}  // namespace

const AnswerWriters<std::vector<MarketRow>> kMarketRowsWriters = {writeText, rowsOf};
