#include "format/extreme_price_writer.h"

#include <string>

#include "format/delimited_writer.h"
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

void writeDelimited(const ExtremePrice& answer, Format format, Output& out) {
  DelimitedWriter rows(out, format);
  rows.header({"code", "date", "extreme", "price", "time"});
  const auto start = [&] { rows.text(answer.code).date(answer.date).text(nameOf(answer.extreme)); };
  if (!answer.price) {
    start();
    rows.empty().empty().endRow();
    return;
  }
  for (const Time& time : answer.times) {
    start();
    rows.number(*answer.price).time(time).endRow();
  }
}

void writeJson(const ExtremePrice& answer, Output& out) {
  JsonWriter json(out);
  json.beginObject().key("code").text(answer.code).key("date").date(answer.date);
  json.key("extreme").text(nameOf(answer.extreme)).key("price");
  if (answer.price) {
    json.number(*answer.price);
  } else {
    json.null();
  }
  json.key("times").beginArray();
  for (const Time& time : answer.times) json.time(time);
  json.endArray().endObject().endDocument();
}

}  // namespace

void writeExtremePrice(const ExtremePrice& answer, Format format, Output& out) {
  switch (format) {
    case Format::text:
      return writeText(answer, out);
    case Format::csv:
    case Format::tsv:
      return writeDelimited(answer, format, out);
    case Format::json:
      return writeJson(answer, out);
  }
}
