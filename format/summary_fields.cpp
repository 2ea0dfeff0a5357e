/*
 * Keeps one order of eight fields, 0 for open to 7 for the count, across column names, text cells
 * and the rows for programs. A field added or moved in one must change in the others too, or
 * values land under the wrong heading.
 */
#include "format/summary_fields.h"

namespace {

std::optional<double> priceOf(const std::optional<TimedPrice>& timed) {
  return timed ? std::optional<double>(timed->price) : std::nullopt;
}

// The prices of a day in the order of the fields: open, high, low, close.
std::optional<double> priceField(const DaySummary& day, std::size_t field) {
  switch (field) {
    case 0:
      return priceOf(day.open);
    case 1:
      return priceOf(day.high);
    case 2:
      return priceOf(day.low);
    default:
      return priceOf(day.close);
  }
}

}  // namespace

std::vector<std::string_view> summaryColumns(std::initializer_list<std::string_view> before,
                                             std::string_view count,
                                             std::initializer_list<std::string_view> after) {
  // The views are stored without copying their characters, so the names passed in must outlive the
  // result, as literals do. With two names before, the count stands at index 9, which is field 7
  // after taking off the two.
  std::vector<std::string_view> columns(before);
  for (const std::string_view name : {"open", "high", "low", "close", "volume", "value", "vwap"}) {
    columns.push_back(name);
  }
  columns.push_back(count);
  columns.insert(columns.end(), after);
  return columns;
}

std::string_view textHeaderName(std::string_view column) {
  return column == "trade_count" ? "trades" : column;
}

std::string optionalCellText(const std::optional<double>& value, int significant) {
  return value ? formatPlainNumber(*value, significant) : std::string("-");
}

std::string summaryCellText(const DaySummary& day, std::size_t field) {
  switch (field) {
    case 4:
      return formatPlainNumber(day.volume);
    case 5:
      return formatPlainNumber(day.value);
    case 6:
      // Absent without trades, so it goes through the optional form, and is cut to six digits
      // where the totals keep up to 15.
      return optionalCellText(day.vwap, kAverageDigits);
    case 7:
      return std::to_string(day.tradeCount);
    // Fields 0 to 3, the prices; a number above 7 would also end here and give the close.
    default:
      return optionalCellText(priceField(day, field));
  }
}

void giveSummaryFields(FieldSink& fields, const DaySummary& day) {
  for (std::size_t field = 0; field < 4; ++field) fields.number(priceField(day, field));
  fields.number(day.volume);
  fields.number(day.value);
  fields.number(day.vwap);
  fields.integer(day.tradeCount);
}

void giveExtremeTimes(FieldSink& fields, const DaySummary& day) {
  // High before low, as pointers so that neither optional is copied. An absent time still takes
  // its place in the row, which keeps later fields under their columns.
  for (const std::optional<TimedPrice>* extreme : {&day.high, &day.low}) {
    if (*extreme) {
      fields.time((*extreme)->time);
    } else {
      fields.absent();
    }
  }
}
