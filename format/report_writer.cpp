#include "format/report_writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "answer/clock_order.h"
#include "format/delimited_writer.h"
#include "format/field_text.h"
#include "format/json_writer.h"
#include "format/number_format.h"
#include "format/number_memo.h"

namespace {

const char kTextHeader[] =
    "Stock code, Date, Start time, Price of share, Volume of shares traded, Total value of shares "
    "traded\n";

// A report of a million lines is mostly this loop: each line is written straight into the
// output's buffer after one check of room for the longest possible line.
void writeTextDay(const std::string& code, const Date& date, const StoredDay& trades, Output& out) {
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
  for (const ReportDay& day : report.days) writeTextDay(report.code, day.date, *day.trades, out);
}

// What the rows of a day's delimited or JSON report share: the memos of the numbers, kept from
// day to day of a span.
struct NumberMemos {
  NumberMemo prices;  // a day's prices and volumes recur; their products seldom do
  NumberMemo volumes;
};

// The date and time joined close each row, for joining the trades with other data.
const std::vector<std::string_view> kColumns = {"code",   "date",  "time",    "price",
                                                "volume", "value", "datetime"};

// The text that opens a trade's datetime field: the date and the "T".
std::string dateTimePrefix(const Date& date) {
  char text[Date::kMaxTextLength + 1];
  char* end = date.writeIsoTo(text);
  *end++ = 'T';
  return std::string(text, end);
}

// The fields of a day's trades on `date` in clock order, each row opened with the date when
// `withDate`.
void giveTrades(FieldSink& fields, const StoredDay& trades, const Date& date, bool withDate) {
  forEachInClockOrder(trades, [&](const Transaction& trade) {
    if (withDate) fields.date(date);
    fields.time(trade.getTime());
    fields.number(trade.getPrice());
    fields.number(trade.getVolume());
    fields.number(trade.getTotalValue());
    char text[kMaxDateTimeLength];
    fields.text(std::string_view(text, writeDateTimeTo(text, date, trade.getTime()) - text));
    fields.endRow();
  });
}

// The rows for programs: the reference the loops below write the same bytes as. The rows of a
// span of one day share the code and the date; those of any other span only the code, each
// carrying its date.
Table rowsOf(const PriceChangeReport& report) {
  Table table;
  table.columns = kColumns;
  table.rowsName = "trades";
  if (report.span.singleDay()) {
    table.sharedColumns = 2;
    table.shared = [&report](FieldSink& fields) {
      fields.text(report.code);
      fields.date(*report.span.singleDay());
    };
    table.rows = [&report](FieldSink& fields) {
      for (const ReportDay& day : report.days) giveTrades(fields, *day.trades, day.date, false);
    };
    return table;
  }
  table.sharedColumns = 1;
  table.shared = [&report](FieldSink& fields) { fields.text(report.code); };
  table.rows = [&report](FieldSink& fields) {
    for (const ReportDay& day : report.days) giveTrades(fields, *day.trades, day.date, true);
  };
  return table;
}

// The code and the date are the same on every row: they are written once, quoted or escaped as
// the format needs, and copied in front of each row; the rest of a row goes straight into the
// output's buffer. The rows only: the header is the table's.
void writeDelimitedDay(const std::string& code, const Date& date, const StoredDay& trades,
                       Format format, NumberMemos& memos, Output& out) {
  const std::string rowPrefix = delimitedFields(
      format, [&code, &date](DelimitedWriter& fields) { fields.text(code).date(date).empty(); });
  const char separator = format == Format::tsv ? '\t' : ',';
  const std::string dateTime = dateTimePrefix(date);
  const std::size_t longestRow = rowPrefix.size() + Time::kMaxTextLength +
                                 3 * (1 + kMaxNumberLength) + 1 + dateTime.size() +
                                 Time::kMaxTextLength + 1;
  forEachInClockOrder(trades, [&](const Transaction& trade) {
    char* at = std::copy(rowPrefix.begin(), rowPrefix.end(), out.room(longestRow));
    at = trade.getTime().writeIsoTo(at);
    *at++ = separator;
    at = memos.prices.write(at, trade.getPrice(), writeShortestNumber);
    *at++ = separator;
    at = memos.volumes.write(at, trade.getVolume(), writeShortestNumber);
    *at++ = separator;
    at = writeShortestNumber(at, trade.getTotalValue());
    *at++ = separator;
    at = trade.getTime().writeIsoTo(std::copy(dateTime.begin(), dateTime.end(), at));
    *at++ = '\n';
    out.advance(at);
  });
}

void writeDelimitedRows(const PriceChangeReport& report, Format format, Output& out) {
  NumberMemos memos;
  for (const ReportDay& day : report.days) {
    writeDelimitedDay(report.code, day.date, *day.trades, format, memos, out);
  }
}

// How each trade's object is written: json puts the objects in an array, ndjson one a line.
enum class TradeObjects { inArray, onLines };

// Each trade is one object of the same members in clock order, written straight into the
// output's buffer; its members begin with `members`, written once (the date of a span's trade;
// in ndjson the code and the date). `first` tells whether a trade is the array's first yet and
// is kept from day to day.
void writeJsonTrades(const Date& date, const StoredDay& trades, std::string_view members,
                     TradeObjects objects, NumberMemos& memos, bool& first, Output& out) {
  const std::string dateTime = dateTimePrefix(date);
  const std::size_t longestTrade = 64 + members.size() + Time::kMaxTextLength +
                                   3 * kMaxNumberLength + dateTime.size() + Time::kMaxTextLength;
  const auto put = [](char* at, std::string_view text) {
    return std::copy(text.begin(), text.end(), at);
  };
  const bool lines = objects == TradeObjects::onLines;
  forEachInClockOrder(trades, [&](const Transaction& trade) {
    char* at = out.room(longestTrade);
    at = put(put(at, first || lines ? "{" : ",{"), members);
    first = false;
    at = trade.getTime().writeIsoTo(put(at, "\"time\":\""));
    at = memos.prices.write(put(at, "\",\"price\":"), trade.getPrice(), writeJsonNumber);
    at = memos.volumes.write(put(at, ",\"volume\":"), trade.getVolume(), writeJsonNumber);
    at = writeJsonNumber(put(at, ",\"value\":"), trade.getTotalValue());
    at = trade.getTime().writeIsoTo(put(put(at, ",\"datetime\":\""), dateTime));
    out.advance(put(at, lines ? "\"}\n" : "\"}"));
  });
}

// The members that open each trade's object: the code (in ndjson) and the date (in a span's
// json and in ndjson), each followed by its comma.
std::string openingMembers(const std::string* code, const Date& date) {
  return gatheredText([&](Output& text) {
    JsonWriter json(text);
    if (code != nullptr) {
      text.write("\"code\":");
      json.text(*code);
      text.put(',');
    }
    text.write("\"date\":");
    json.date(date);
    text.put(',');
  });
}

// The report of a span of one day names its date once, beside the code, and its trades carry
// none; that of any other span names its sides, and each trade its date.
void writeJson(const PriceChangeReport& report, Output& out) {
  const std::optional<Date> oneDay = report.span.singleDay();
  JsonWriter json(out);
  json.beginObject().key("code").text(report.code);
  if (oneDay) {
    json.key("date").date(*oneDay);
  } else {
    writeSpanMembers(json, report.span);
  }
  json.key("trades").beginArray();
  NumberMemos memos;
  bool first = true;
  for (const ReportDay& day : report.days) {
    writeJsonTrades(day.date, *day.trades, oneDay ? "" : openingMembers(nullptr, day.date),
                    TradeObjects::inArray, memos, first, out);
  }
  json.endArray().endObject().endDocument();
}

void writeNdjson(const PriceChangeReport& report, Output& out) {
  NumberMemos memos;
  bool first = true;
  for (const ReportDay& day : report.days) {
    writeJsonTrades(day.date, *day.trades, openingMembers(&report.code, day.date),
                    TradeObjects::onLines, memos, first, out);
  }
}

}  // namespace

const AnswerWriters<PriceChangeReport> kPriceChangeReportWriters = {
    writeText, rowsOf, writeDelimitedRows, writeJson, writeNdjson};
