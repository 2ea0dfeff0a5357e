#include "format/extreme_price_writer.h"

#include <string>

#include "format/json_writer.h"
#include "model/number_format.h"

namespace {

const char* nameOf(Extreme extreme) { return extreme == Extreme::highest ? "highest" : "lowest"; }

void writeText(const ExtremePrice& answer, Output& out) {
  std::string block = "Stock code: " + answer.code + "\nDate: ";
  answer.date.appendTo(block);
  block += answer.extreme == Extreme::highest ? "\nHighest price: " : "\nLowest price: ";
  // -1 stands for "no trade" in the people's form, as it always has.
  block += formatNumber(answer.price.value_or(-1.0));
  block += "\nStart time(s): \n";
  for (const Time& time : answer.times) {
    time.appendTo(block);
    block += '\n';
  }
  out.write(block);
}

Table rowsOf(const ExtremePrice& answer) {
  Table table;
  table.columns = {"code", "date", "extreme", "price", "time"};
  table.sharedColumns = 4;
  table.rowsName = "times";
  table.rowsAreValues = true;
  table.rowWithoutRows = true;  // a day without trades is one row with an empty price and time
  table.shared = [&answer](FieldSink& fields) {
    fields.text(answer.code);
    fields.date(answer.date);
    fields.text(nameOf(answer.extreme));
    fields.number(answer.price);
  };
  table.rows = [&answer](FieldSink& fields) {
    for (const Time& time : answer.times) {
      fields.time(time);
      fields.endRow();
    }
  };
  return table;
}

void writeSpanText(const SpanExtremePrice& answer, Output& out) {
  std::string block = "Stock code: " + answer.code;
  block += answer.extreme == Extreme::highest ? "\nHighest price: " : "\nLowest price: ";
  block += formatNumber(answer.price.value_or(-1.0));
  block += '\n';
  for (const ExtremeDay& day : answer.days) {
    block += "Date: ";
    day.date.appendTo(block);
    block += "\nStart time(s): \n";
    for (const Time& time : day.times) {
      time.appendTo(block);
      block += '\n';
    }
  }
  out.write(block);
}

// The day's columns, a row per day and time; the code alone is the same on every row.
Table spanRowsOf(const SpanExtremePrice& answer) {
  Table table;
  table.columns = {"code", "date", "extreme", "price", "time"};
  table.sharedColumns = 1;
  table.rowsName = "times";
  table.rowWithoutRows = true;  // a span without trades is one row with the rest empty
  table.shared = [&answer](FieldSink& fields) { fields.text(answer.code); };
  table.rows = [&answer](FieldSink& fields) {
    for (const ExtremeDay& day : answer.days) {
      for (const Time& time : day.times) {
        fields.date(day.date);
        fields.text(nameOf(answer.extreme));
        fields.number(answer.price);
        fields.time(time);
        fields.endRow();
      }
    }
  };
  return table;
}

void writeSpanJson(const SpanExtremePrice& answer, Output& out) {
  JsonWriter json(out);
  json.beginObject().key("code").text(answer.code);
  writeSpanMembers(json, answer.span);
  json.key("extreme").text(nameOf(answer.extreme)).key("price");
  if (answer.price) {
    json.number(*answer.price);
  } else {
    json.null();
  }
  json.key("days").beginArray();
  for (const ExtremeDay& day : answer.days) {
    json.beginObject().key("date").date(day.date).key("times").beginArray();
    for (const Time& time : day.times) json.time(time);
    json.endArray().endObject();
  }
  json.endArray().endObject().endDocument();
}

}  // namespace

const AnswerWriters<ExtremePrice> kExtremePriceWriters = {writeText, rowsOf};
const AnswerWriters<SpanExtremePrice> kSpanExtremePriceWriters = {writeSpanText, spanRowsOf,
                                                                  nullptr, writeSpanJson};
