/*
 * Each answer gets two forms here: a text function that writes aligned cells straight to the
 * output, and a function that only describes a table. The description holds callbacks that give
 * the rows once a FieldSink is passed to them, so no row is built beforehand. The constants at the
 * end pair the two forms for each answer.
 */
#include "format/stock_list_writer.h"

#include <string>

#include "format/columns.h"

namespace {

void writeStocksText(const std::vector<ListedStock>& stocks, Output& out) {
  // True marks a right-aligned column, here the two counts, columns 1 and 4. There is no header
  // line, so row 0 is the first stock.
  writeColumns(out, stocks.size(), {false, true, false, false, true},
               [&stocks](std::size_t row, std::size_t column) {
                 const ListedStock& stock = stocks[row];
                 switch (column) {
                   case 0:
                     return stock.code;
                   case 1:
                     return std::to_string(stock.dayCount);
                   case 2:
                     return stock.firstDate.toString();
                   case 3:
                     return stock.lastDate.toString();
                   default:
                     return std::to_string(stock.tradeCount);
                 }
               });
}

Table stockRows(const std::vector<ListedStock>& stocks) {
  Table table;
  table.columns = {"code", "day_count", "first_date", "last_date", "trade_count"};
  table.rowsName = "stocks";
  // Holds a reference to the list, so the list must outlive the table. Fields go in without names:
  // their order must match `columns`.
  table.rows = [&stocks](FieldSink& fields) {
    for (const ListedStock& stock : stocks) {
      fields.text(stock.code);
      fields.integer(stock.dayCount);
      fields.date(stock.firstDate);
      fields.date(stock.lastDate);
      fields.integer(stock.tradeCount);
      fields.endRow();
    }
  };
  return table;
}

void writeDaysText(const TradingDays& days, Output& out) {
  writeColumns(out, days.days.size(), {false, true}, [&days](std::size_t row, std::size_t column) {
    const TradingDay& day = days.days[row];
    return column == 0 ? day.date.toString() : std::to_string(day.tradeCount);
  });
}

Table dayRows(const TradingDays& days) {
  Table table;
  table.columns = {"code", "date", "trade_count"};
  // The first column, the code, comes from `shared`, so each row gives just the remaining two
  // fields, date and count.
  table.sharedColumns = 1;
  table.rowsName = "days";
  table.shared = [&days](FieldSink& fields) { fields.text(days.code); };
  table.rows = [&days](FieldSink& fields) {
    for (const TradingDay& day : days.days) {
      fields.date(day.date);
      fields.integer(day.tradeCount);
      fields.endRow();
    }
  };
  return table;
}

}  // namespace

const AnswerWriters<std::vector<ListedStock>> kStockListWriters = {writeStocksText, stockRows};
const AnswerWriters<TradingDays> kTradingDaysWriters = {writeDaysText, dayRows};
