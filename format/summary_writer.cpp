#include "format/summary_writer.h"

#include <string>
#include <vector>

#include "format/columns.h"
#include "format/delimited_writer.h"
#include "format/json_writer.h"
#include "model/number_format.h"

namespace {

// The prices of a day in the order of the fields: open, high, low, close.
std::vector<std::optional<double>> pricesOf(const DaySummary& day) {
  const auto price = [](const std::optional<TimedPrice>& timed) {
    return timed ? std::optional<double>(timed->price) : std::nullopt;
  };
  return {price(day.open), price(day.high), price(day.low), price(day.close)};
}

void writeText(const StockSummary& summary, Output& out) {
  static const char* const kHeader[] = {"code",  "date",   "open",  "high", "low",
                                        "close", "volume", "value", "vwap", "trades"};
  // Totals and prices in every digit they have; the average to six, the digits a price is
  // shown with elsewhere.
  const auto shown = [](const std::optional<double>& value, int significant = kExactDigits) {
    return value ? formatPlainNumber(*value, significant) : std::string("-");
  };
  writeColumns(out, summary.days.size() + 1,
               {false, false, true, true, true, true, true, true, true, true},
               [&](std::size_t row, std::size_t column) -> std::string {
                 if (row == 0) return kHeader[column];
                 const DaySummary& day = summary.days[row - 1];
                 switch (column) {
                   case 0: return summary.code;
                   case 1: return day.date.toString();
                   case 6: return formatPlainNumber(day.volume);
                   case 7: return formatPlainNumber(day.value);
                   case 8: return shown(day.vwap, 6);
                   case 9: return std::to_string(day.trades);
                   default: return shown(pricesOf(day)[column - 2]);
                 }
               });
}

void writeDelimited(const StockSummary& summary, Format format, Output& out) {
  DelimitedWriter rows(out, format);
  rows.header({"code", "date", "open", "high", "low", "close", "volume", "value", "vwap",
               "trades"});
  const auto field = [&rows](const std::optional<double>& value) {
    if (value) {
      rows.number(*value);
    } else {
      rows.empty();
    }
  };
  for (const DaySummary& day : summary.days) {
    rows.text(summary.code).date(day.date);
    for (const std::optional<double>& price : pricesOf(day)) field(price);
    rows.number(day.volume).number(day.value);
    field(day.vwap);
    rows.integer(day.trades).endRow();
  }
}

void writeJson(const StockSummary& summary, Output& out) {
  JsonWriter json(out);
  const auto field = [&json](const char* name, const std::optional<double>& value) {
    json.key(name);
    if (value) {
      json.number(*value);
    } else {
      json.null();
    }
  };
  json.beginObject().key("code").text(summary.code).key("days").beginArray();
  for (const DaySummary& day : summary.days) {
    const std::vector<std::optional<double>> prices = pricesOf(day);
    json.beginObject().key("date").date(day.date);
    field("open", prices[0]);
    field("high", prices[1]);
    field("low", prices[2]);
    field("close", prices[3]);
    json.key("volume").number(day.volume).key("value").number(day.value);
    field("vwap", day.vwap);
    json.key("trades").integer(day.trades).endObject();
  }
  json.endArray().endObject().endDocument();
}

}  // namespace

void writeStockSummary(const StockSummary& summary, Format format, Output& out) {
  switch (format) {
    case Format::text:
      return writeText(summary, out);
    case Format::csv:
    case Format::tsv:
      return writeDelimited(summary, format, out);
    case Format::json:
      return writeJson(summary, out);
  }
}
