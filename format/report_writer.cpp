#include "format/report_writer.h"

#include <algorithm>
#include <string>

#include "format/delimited_writer.h"
#include "format/json_writer.h"
#include "model/number_format.h"

namespace {

const char kTextHeader[] =
    "Stock code, Date, Start time, Price of share, Volume of shares traded, Total value of shares "
    "traded\n";

// A report of a million lines is mostly this loop: each line is written straight into the
// output's buffer after one check of room for the longest possible line.
void writeText(const PriceChangeReport& report, Output& out) {
  out.write(std::string_view(kTextHeader, sizeof kTextHeader - 1));
  std::string linePrefix = report.code + ", ";
  report.date.appendTo(linePrefix);
  linePrefix += ", ";
  const std::size_t longestLine =
      linePrefix.size() + Time::kMaxTextLength + 3 * (2 + kMaxNumberLength) + 1;
  const BinarySearchTree<Transaction>& trades = *report.trades;
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const Transaction& trade = trades.getAt(i);
    char* at = std::copy(linePrefix.begin(), linePrefix.end(), out.room(longestLine));
    at = trade.getTime().writeTo(at);
    for (const double number : {trade.getPrice(), trade.getVolume(), trade.getTotalValue()}) {
      *at++ = ',';
      *at++ = ' ';
      at = writeNumber(at, number);
    }
    *at++ = '\n';
    out.advance(at);
  }
}

void writeDelimited(const PriceChangeReport& report, Format format, Output& out) {
  DelimitedWriter rows(out, format);
  rows.header({"code", "date", "time", "price", "volume", "value"});
  const BinarySearchTree<Transaction>& trades = *report.trades;
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const Transaction& trade = trades.getAt(i);
    rows.text(report.code).date(report.date).time(trade.getTime());
    rows.number(trade.getPrice()).number(trade.getVolume()).number(trade.getTotalValue()).endRow();
  }
}

void writeJson(const PriceChangeReport& report, Output& out) {
  JsonWriter json(out);
  json.beginObject().key("code").text(report.code).key("date").date(report.date);
  json.key("trades").beginArray();
  const BinarySearchTree<Transaction>& trades = *report.trades;
  for (std::int32_t i = 0, n = trades.size(); i < n; ++i) {
    const Transaction& trade = trades.getAt(i);
    json.beginObject().key("time").time(trade.getTime()).key("price").number(trade.getPrice());
    json.key("volume").number(trade.getVolume()).key("value").number(trade.getTotalValue());
    json.endObject();
  }
  json.endArray().endObject().endDocument();
}

}  // namespace

std::string reportFileName(const Date& date, Format format) {
  return "price-change-" + std::to_string(date.getDay()) + "-" + std::to_string(date.getMonth()) +
         "-" + std::to_string(date.getYear()) + reportExtension(format);
}

void writePriceChangeReport(const PriceChangeReport& report, Format format, Output& out) {
  switch (format) {
    case Format::text:
      return writeText(report, out);
    case Format::csv:
    case Format::tsv:
      return writeDelimited(report, format, out);
    case Format::json:
      return writeJson(report, out);
  }
}
