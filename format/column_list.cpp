#include "format/column_list.h"

#include "format/field_text.h"
#include "format/number_format.h"

std::string cellText(ColumnKind kind, const FieldValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return "-";
  switch (kind) {
    case ColumnKind::text:
      return std::string(std::get<std::string_view>(value));
    case ColumnKind::date:
      return std::get<Date>(value).toString();
    case ColumnKind::clockTime:
      return std::get<Time>(value).toString();
    case ColumnKind::dateTime:
      return std::get<DateTime>(value).date.toString() + " " +
             std::get<DateTime>(value).time.toString();
    case ColumnKind::count:
      return std::to_string(std::get<std::int64_t>(value));
    case ColumnKind::averagePrice:
    case ColumnKind::ratio:
      return formatPlainNumber(std::get<double>(value), kAverageDigits);
    case ColumnKind::price:
    case ColumnKind::volume:
    case ColumnKind::value:
      break;
  }
  return formatPlainNumber(std::get<double>(value));
}

bool alignsRight(ColumnKind kind) {
  return kind != ColumnKind::text && kind != ColumnKind::date && kind != ColumnKind::dateTime;
}

void giveField(FieldSink& fields, const FieldValue& value) {
  std::visit(
      [&fields](const auto& field) {
        using Kind = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<Kind, std::monostate>) {
          fields.absent();
        } else if constexpr (std::is_same_v<Kind, std::string_view>) {
          fields.text(field);
        } else if constexpr (std::is_same_v<Kind, double>) {
          fields.number(field);
        } else if constexpr (std::is_same_v<Kind, std::int64_t>) {
          fields.integer(field);
        } else if constexpr (std::is_same_v<Kind, Date>) {
          fields.date(field);
        } else if constexpr (std::is_same_v<Kind, DateTime>) {
          char text[kMaxDateTimeLength];
          fields.text(std::string_view(text, writeDateTimeTo(text, field.date, field.time) - text));
        } else {
          fields.time(field);
        }
      },
      value);
}
