#include "format/extreme_price_writer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "format/json_writer.h"
#include "format/number_format.h"

namespace {

const char* nameOf(Extreme extreme) { return extreme == Extreme::highest ? "highest" : "lowest"; }

// The price line of the menu's block: -1 stands for "no trade" in the people's form, as it
// always has.
void appendPrice(std::string& block, Extreme extreme, const std::optional<double>& price) {
  block += extreme == Extreme::highest ? "Highest price: " : "Lowest price: ";
  block += formatNumber(price.value_or(-1.0));
  block += '\n';
}

void appendStartTimes(std::string& block, const std::vector<Time>& times) {
  block += "Start time(s): \n";
  for (const Time& time : times) {
    time.appendTo(block);
    block += '\n';
  }
}

// The times in clock order, ties in the order given: how the forms for programs list them, so
// the first is the time --summary gives the high or the low.
std::vector<Time> inClockOrder(std::vector<Time> times) {
  std::stable_sort(times.begin(), times.end(),
                   [](const Time& a, const Time& b) { return a.clockKey() < b.clockKey(); });
  return times;
}

// The menu's block of one day.
void writeDayText(const ExtremePrice& answer, Output& out) {
  std::string block = "Stock code: " + answer.code + "\nDate: ";
  answer.span.singleDay()->appendTo(block);
  block += '\n';
  appendPrice(block, answer.extreme, answer.price);
  appendStartTimes(block, answer.timesOfTheDay());
  out.write(block);
}

// The rows of one day: the code, the date, the extreme and the price are the same on every row.
Table dayRowsOf(const ExtremePrice& answer) {
  Table table;
  table.columns = {"code", "date", "extreme", "price", "time"};
  table.sharedColumns = 4;
  table.rowsName = "times";
  table.rowsAreValues = true;
  table.rowWithoutRows = true;  // a day without trades is one row with an empty price and time
  table.shared = [&answer](FieldSink& fields) {
    fields.text(answer.code);
    fields.date(*answer.span.singleDay());
    fields.text(nameOf(answer.extreme));
    fields.number(answer.price);
  };
  table.rows = [&answer](FieldSink& fields) {
    for (const Time& time : inClockOrder(answer.timesOfTheDay())) {
      fields.time(time);
      fields.endRow();
    }
  };
  return table;
}

void writeSpanText(const ExtremePrice& answer, Output& out) {
  std::string block = "Stock code: " + answer.code + "\n";
  appendPrice(block, answer.extreme, answer.price);
  for (const ExtremeDay& day : answer.days) {
    block += "Date: ";
    day.date.appendTo(block);
    block += '\n';
    appendStartTimes(block, day.times);
  }
  out.write(block);
}

// The day's columns, a row per day and time; the code alone is the same on every row. A span
// without trades is one row of the code and the extreme, so that a highest and a lowest in one
// table stay apart.
Table spanRowsOf(const ExtremePrice& answer) {
  Table table;
  table.columns = {"code", "date", "extreme", "price", "time"};
  table.sharedColumns = 1;
  table.rowsName = "times";
  table.shared = [&answer](FieldSink& fields) { fields.text(answer.code); };
  table.rows = [&answer](FieldSink& fields) {
    if (answer.days.empty()) {
      fields.absent();
      fields.text(nameOf(answer.extreme));
      fields.absent();
      fields.absent();
      fields.endRow();
    }
    for (const ExtremeDay& day : answer.days) {
      for (const Time& time : inClockOrder(day.times)) {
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

void writeSpanJson(const ExtremePrice& answer, Output& out) {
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
    for (const Time& time : inClockOrder(day.times)) json.time(time);
    json.endArray().endObject();
  }
  json.endArray().endObject().endDocument();
}

// A span of one day keeps the menu's block and the day's rows; any other span has forms of its
// own.
const AnswerWriters<ExtremePrice> kDayForm = {writeDayText, dayRowsOf};
const AnswerWriters<ExtremePrice> kSpanForm = {writeSpanText, spanRowsOf, nullptr, writeSpanJson};

const AnswerWriters<ExtremePrice>& formOf(const ExtremePrice& answer) {
  return answer.span.singleDay() ? kDayForm : kSpanForm;
}

void writeText(const ExtremePrice& answer, Output& out) { formOf(answer).text(answer, out); }

Table rowsOf(const ExtremePrice& answer) { return formOf(answer).table(answer); }

void writeJson(const ExtremePrice& answer, Output& out) {
  const AnswerWriters<ExtremePrice>& form = formOf(answer);
  if (form.json != nullptr) return form.json(answer, out);
  writeJsonTable(form.table(answer), out);
}

}  // namespace

const AnswerWriters<ExtremePrice> kExtremePriceWriters = {writeText, rowsOf, nullptr, writeJson};
