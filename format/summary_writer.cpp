#include "format/summary_writer.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "format/columns.h"
#include "model/number_format.h"

namespace {

// The names of the columns, the header of the text and of the rows for programs alike; the text
// leaves out the last two, the times of the high and the low.
constexpr std::string_view kColumns[] = {"code",   "date",  "open", "high",   "low",
                                         "close",  "volume", "value", "vwap", "trades",
                                         "high_time", "low_time"};

// The prices of a day in the order of the fields: open, high, low, close.
std::vector<std::optional<double>> pricesOf(const DaySummary& day) {
  const auto price = [](const std::optional<TimedPrice>& timed) {
    return timed ? std::optional<double>(timed->price) : std::nullopt;
  };
  return {price(day.open), price(day.high), price(day.low), price(day.close)};
}

void writeText(const StockSummary& summary, Output& out) {
  // Totals and prices in every digit they have; the average to six, the digits a price is
  // shown with elsewhere.
  const auto shown = [](const std::optional<double>& value, int significant = kExactDigits) {
    return value ? formatPlainNumber(*value, significant) : std::string("-");
  };
  writeColumns(out, summary.days.size() + 1,
               {false, false, true, true, true, true, true, true, true, true},
               [&](std::size_t row, std::size_t column) -> std::string {
                 if (row == 0) return std::string(kColumns[column]);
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

Table rowsOf(const StockSummary& summary) {
  Table table;
  table.columns.assign(std::begin(kColumns), std::end(kColumns));
  table.sharedColumns = 1;
  table.rowsName = "days";
  table.shared = [&summary](FieldSink& fields) { fields.text(summary.code); };
  table.rows = [&summary](FieldSink& fields) {
    for (const DaySummary& day : summary.days) {
      fields.date(day.date);
      for (const std::optional<double>& price : pricesOf(day)) fields.number(price);
      fields.number(day.volume);
      fields.number(day.value);
      fields.number(day.vwap);
      fields.integer(day.trades);
      for (const std::optional<TimedPrice>* extreme : {&day.high, &day.low}) {
        if (*extreme) {
          fields.time((*extreme)->time);
        } else {
          fields.absent();
        }
      }
      fields.endRow();
    }
  };
  return table;
}

}  // namespace

const AnswerWriters<StockSummary> kStockSummaryWriters = {writeText, rowsOf};
