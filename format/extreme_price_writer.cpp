#include "format/extreme_price_writer.h"

#include <string>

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

}  // namespace

const AnswerWriters<ExtremePrice> kExtremePriceWriters = {writeText, rowsOf};
