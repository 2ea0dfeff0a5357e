#include "format/stock_list_writer.h"

#include <string>

#include "format/columns.h"
#include "format/delimited_writer.h"
#include "format/json_writer.h"


void writeStockList(const std::vector<ListedStock>& stocks, Format format, Output& out) {
  if (format == Format::text) {
    return writeColumns(out, stocks.size(), {false, true, false, false, true},
                        [&stocks](std::size_t row, std::size_t column) {
                          const ListedStock& stock = stocks[row];
                          switch (column) {
                            case 0: return stock.code;
                            case 1: return std::to_string(stock.days);
                            case 2: return stock.firstDate.toString();
                            case 3: return stock.lastDate.toString();
                            default: return std::to_string(stock.trades);
                          }
                        });
  }
  if (format == Format::json) {
    JsonWriter json(out);
    json.beginObject().key("stocks").beginArray();
    for (const ListedStock& stock : stocks) {
      json.beginObject().key("code").text(stock.code).key("days").integer(stock.days);
      json.key("first_date").date(stock.firstDate).key("last_date").date(stock.lastDate);
      json.key("trades").integer(stock.trades).endObject();
    }
    json.endArray().endObject().endDocument();
    return;
  }
  DelimitedWriter rows(out, format);
  rows.header({"code", "days", "first_date", "last_date", "trades"});
  for (const ListedStock& stock : stocks) {
    rows.text(stock.code).integer(stock.days).date(stock.firstDate).date(stock.lastDate);
    rows.integer(stock.trades).endRow();
  }
}

void writeTradingDays(const TradingDays& days, Format format, Output& out) {
  if (format == Format::text) {
    return writeColumns(out, days.days.size(), {false, true},
                        [&days](std::size_t row, std::size_t column) {
                          const TradingDay& day = days.days[row];
                          return column == 0 ? day.date.toString() : std::to_string(day.trades);
                        });
  }
  if (format == Format::json) {
    JsonWriter json(out);
    json.beginObject().key("code").text(days.code).key("days").beginArray();
    for (const TradingDay& day : days.days) {
      json.beginObject().key("date").date(day.date).key("trades").integer(day.trades).endObject();
    }
    json.endArray().endObject().endDocument();
    return;
  }
  DelimitedWriter rows(out, format);
  rows.header({"code", "date", "trades"});
  for (const TradingDay& day : days.days) {
    rows.text(days.code).date(day.date).integer(day.trades).endRow();
  }
}
