#include "format/stock_list_writer.h"

#include <string>

#include "format/columns.h"
#include "format/delimited_writer.h"
#include "format/json_writer.h"

using Rows = std::vector<std::vector<std::string>>;

void writeStockList(const std::vector<StockSummaryRow>& stocks, Format format, Output& out) {
  if (format == Format::text) {
    Rows rows;
    for (const StockSummaryRow& stock : stocks) {
      rows.push_back({stock.code, std::to_string(stock.days), stock.firstDate.toString(),
                      stock.lastDate.toString(), std::to_string(stock.trades)});
    }
    return writeColumns(out, rows, {false, true, false, false, true});
  }
  if (format == Format::json) {
    JsonWriter json(out);
    json.beginObject().key("stocks").beginArray();
    for (const StockSummaryRow& stock : stocks) {
      json.beginObject().key("code").text(stock.code).key("days").integer(stock.days);
      json.key("first_date").date(stock.firstDate).key("last_date").date(stock.lastDate);
      json.key("trades").integer(stock.trades).endObject();
    }
    json.endArray().endObject().endDocument();
    return;
  }
  DelimitedWriter rows(out, format);
  rows.header({"code", "days", "first_date", "last_date", "trades"});
  for (const StockSummaryRow& stock : stocks) {
    rows.text(stock.code).integer(stock.days).date(stock.firstDate).date(stock.lastDate);
    rows.integer(stock.trades).endRow();
  }
}

void writeTradingDays(const TradingDays& days, Format format, Output& out) {
  if (format == Format::text) {
    Rows rows;
    for (const TradingDay& day : days.days) {
      rows.push_back({day.date.toString(), std::to_string(day.trades)});
    }
    return writeColumns(out, rows, {false, true});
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
