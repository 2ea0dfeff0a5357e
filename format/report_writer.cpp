#include "format/report_writer.h"

#include <algorithm>
#include <array>
#include <string>

#include "answer/clock_order.h"
#include "format/chart_file_name.h"
#include "format/delimited_writer.h"
#include "format/json_writer.h"
#include "format/number_memo.h"
#include "model/number_format.h"

namespace {

const char kTextHeader[] =
    "Stock code, Date, Start time, Price of share, Volume of shares traded, Total value of shares "
    "traded\n";

// The runs of positions a day's rows are written in: the whole day in stored order, or its clock
// order (answer/clock_order.h).
std::array<PositionRun, 6> storedRuns(const BinarySearchTree<Transaction>& trades) {
  return {{{0, trades.size()}, {}, {}, {}, {}, {}}};
}

// A report of a million lines is mostly this loop: each line is written straight into the
// output's buffer after one check of room for the longest possible line.
void writeTextDay(const std::string& code, const Date& date,
                  const BinarySearchTree<Transaction>& trades, Output& out) {
  std::string linePrefix = code + ", ";
  date.appendTo(linePrefix);
  linePrefix += ", ";
  const std::size_t longestLine =
      linePrefix.size() + Time::kMaxTextLength + 3 * (2 + kMaxNumberLength) + 1;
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

void writeText(const PriceChangeReport& report, Output& out) {
  out.write(std::string_view(kTextHeader, sizeof kTextHeader - 1));
  writeTextDay(report.code, report.date, *report.trades, out);
}

// What the rows of a day's delimited or JSON report share: the memos of the numbers, kept from
// day to day of a span.
struct NumberMemos {
  NumberMemo prices;  // a day's prices and volumes recur; their products seldom do
  NumberMemo volumes;
};

// The code and the date are the same on every row: they are written once, quoted or escaped as
// the format needs, and copied in front of each row; the rest of a row goes straight into the
// output's buffer.
void writeDelimitedDay(const std::string& code, const Date& date,
                       const BinarySearchTree<Transaction>& trades,
                       const std::array<PositionRun, 6>& runs, Format format, NumberMemos& memos,
                       Output& out) {
  const std::string rowPrefix = delimitedFields(format, [&code, &date](DelimitedWriter& fields) {
    fields.text(code).date(date).empty();
  });
  const char separator = format == Format::tsv ? '\t' : ',';
  const std::size_t longestRow = rowPrefix.size() + Time::kMaxTextLength + 3 * (1 + kMaxNumberLength) + 1;
  for (const PositionRun& run : runs) {
    for (std::int32_t i = run.first; i < run.end; ++i) {
      const Transaction& trade = trades.getAt(i);
      char* at = std::copy(rowPrefix.begin(), rowPrefix.end(), out.room(longestRow));
      at = trade.getTime().writeIsoTo(at);
      *at++ = separator;
      at = memos.prices.write(at, trade.getPrice(), writeShortestNumber);
      *at++ = separator;
      at = memos.volumes.write(at, trade.getVolume(), writeShortestNumber);
      *at++ = separator;
      at = writeShortestNumber(at, trade.getTotalValue());
      *at++ = '\n';
      out.advance(at);
    }
  }
}

void writeDelimitedHeader(DelimitedWriter& rows) {
  rows.header({"code", "date", "time", "price", "volume", "value"});
}

void writeDelimited(const PriceChangeReport& report, Format format, Output& out) {
  DelimitedWriter rows(out, format);
  writeDelimitedHeader(rows);
  NumberMemos memos;
  writeDelimitedDay(report.code, report.date, *report.trades, storedRuns(*report.trades), format,
                    memos, out);
}

// Each trade is one object of the same members, written straight into the output's buffer; the
// trades of a span's report begin with their date (`datePrefix`, the member written once).
// `first` tells whether a trade is the array's first yet and is kept from day to day.
void writeJsonTrades(const BinarySearchTree<Transaction>& trades,
                     const std::array<PositionRun, 6>& runs, std::string_view datePrefix,
                     NumberMemos& memos, bool& first, Output& out) {
  const std::size_t longestTrade =
      48 + datePrefix.size() + Time::kMaxTextLength + 3 * kMaxNumberLength;
  const auto put = [](char* at, std::string_view text) {
    return std::copy(text.begin(), text.end(), at);
  };
  for (const PositionRun& run : runs) {
    for (std::int32_t i = run.first; i < run.end; ++i) {
      const Transaction& trade = trades.getAt(i);
      char* at = out.room(longestTrade);
      at = put(put(at, first ? "{" : ",{"), datePrefix);
      first = false;
      at = trade.getTime().writeIsoTo(put(at, "\"time\":\""));
      at = memos.prices.write(put(at, "\",\"price\":"), trade.getPrice(), writeJsonNumber);
      at = memos.volumes.write(put(at, ",\"volume\":"), trade.getVolume(), writeJsonNumber);
      at = writeJsonNumber(put(at, ",\"value\":"), trade.getTotalValue());
      *at++ = '}';
      out.advance(at);
    }
  }
}

void writeJson(const PriceChangeReport& report, Output& out) {
  JsonWriter json(out);
  json.beginObject().key("code").text(report.code).key("date").date(report.date);
  json.key("trades").beginArray();
  NumberMemos memos;
  bool first = true;
  writeJsonTrades(*report.trades, storedRuns(*report.trades), "", memos, first, out);
  json.endArray().endObject().endDocument();
}

void writeSpanJson(const SpanReport& report, Output& out) {
  JsonWriter json(out);
  json.beginObject().key("code").text(report.code);
  writeSpanMembers(json, report.span);
  json.key("trades").beginArray();
  NumberMemos memos;
  bool first = true;
  for (const ReportDay& day : report.days) {
    char prefix[Date::kMaxTextLength + 12] = "\"date\":\"";
    char* end = day.date.writeIsoTo(prefix + 8);
    *end++ = '"';
    *end++ = ',';
    writeJsonTrades(*day.trades, clockRuns(*day.trades),
                    std::string_view(prefix, static_cast<std::size_t>(end - prefix)), memos, first,
                    out);
  }
  json.endArray().endObject().endDocument();
}

void writeSpanText(const SpanReport& report, Output& out) {
  out.write(std::string_view(kTextHeader, sizeof kTextHeader - 1));
  for (const ReportDay& day : report.days) writeTextDay(report.code, day.date, *day.trades, out);
}

void writeSpanDelimited(const SpanReport& report, Format format, Output& out) {
  DelimitedWriter rows(out, format);
  writeDelimitedHeader(rows);
  NumberMemos memos;
  for (const ReportDay& day : report.days) {
    writeDelimitedDay(report.code, day.date, *day.trades, clockRuns(*day.trades), format, memos,
                      out);
  }
}

}  // namespace

std::string reportFileName(const Date& date, Format format) {
  return "price-change-" + std::to_string(date.getDay()) + "-" + std::to_string(date.getMonth()) +
         "-" + std::to_string(date.getYear()) + reportExtension(format);
}

std::string spanReportFileName(const std::string& code, const DateSpan& span, Format format) {
  return spanFileName("price-change", code, span, reportExtension(format));
}

const AnswerWriters<PriceChangeReport> kPriceChangeReportWriters = {writeText, nullptr,
                                                                    writeDelimited, writeJson};
const AnswerWriters<SpanReport> kSpanReportWriters = {writeSpanText, nullptr, writeSpanDelimited,
                                                      writeSpanJson};
