#include "format/report_writer.h"

#include <algorithm>
#include <string>

#include "format/delimited_writer.h"
#include "format/json_writer.h"
#include "format/number_memo.h"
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
  for (std::int32_t i = 0, n = report.tradeCount(); i < n; ++i) {
    const Transaction& trade = report.trade(i);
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

// The code and the date are the same on every row: they are written once, quoted or escaped as
// the format needs, and copied in front of each row; the rest of a row goes straight into the
// output's buffer.
void writeDelimited(const PriceChangeReport& report, Format format, Output& out) {
  DelimitedWriter rows(out, format);
  rows.header({"code", "date", "time", "price", "volume", "value"});
  const std::string rowPrefix = delimitedFields(format, [&report](DelimitedWriter& fields) {
    fields.text(report.code).date(report.date).empty();
  });
  const char separator = format == Format::tsv ? '\t' : ',';
  NumberMemo prices;  // a day's prices and volumes recur; their products seldom do
  NumberMemo volumes;
  const std::size_t longestRow = rowPrefix.size() + Time::kMaxTextLength + 3 * (1 + kMaxNumberLength) + 1;
  for (std::int32_t i = 0, n = report.tradeCount(); i < n; ++i) {
    const Transaction& trade = report.trade(i);
    char* at = std::copy(rowPrefix.begin(), rowPrefix.end(), out.room(longestRow));
    at = trade.getTime().writeIsoTo(at);
    *at++ = separator;
    at = prices.write(at, trade.getPrice(), writeShortestNumber);
    *at++ = separator;
    at = volumes.write(at, trade.getVolume(), writeShortestNumber);
    *at++ = separator;
    at = writeShortestNumber(at, trade.getTotalValue());
    *at++ = '\n';
    out.advance(at);
  }
}

// Each trade is one object of the same four members, written straight into the output's buffer.
void writeJson(const PriceChangeReport& report, Output& out) {
  JsonWriter json(out);
  json.beginObject().key("code").text(report.code).key("date").date(report.date);
  json.key("trades").beginArray();
  const std::size_t longestTrade = 48 + Time::kMaxTextLength + 3 * kMaxNumberLength;
  NumberMemo prices;  // a day's prices and volumes recur; their products seldom do
  NumberMemo volumes;
  const auto put = [](char* at, std::string_view text) {
    return std::copy(text.begin(), text.end(), at);
  };
  for (std::int32_t i = 0, n = report.tradeCount(); i < n; ++i) {
    const Transaction& trade = report.trade(i);
    char* at = out.room(longestTrade);
    at = put(at, i == 0 ? "{\"time\":\"" : ",{\"time\":\"");
    at = trade.getTime().writeIsoTo(at);
    at = prices.write(put(at, "\",\"price\":"), trade.getPrice(), writeJsonNumber);
    at = volumes.write(put(at, ",\"volume\":"), trade.getVolume(), writeJsonNumber);
    at = writeJsonNumber(put(at, ",\"value\":"), trade.getTotalValue());
    *at++ = '}';
    out.advance(at);
  }
  json.endArray().endObject().endDocument();
}

}  // namespace

std::string reportFileName(const Date& date, Format format) {
  return "price-change-" + std::to_string(date.getDay()) + "-" + std::to_string(date.getMonth()) +
         "-" + std::to_string(date.getYear()) + reportExtension(format);
}

const AnswerWriters<PriceChangeReport> kPriceChangeReportWriters = {writeText, nullptr,
                                                                    writeDelimited, writeJson};
