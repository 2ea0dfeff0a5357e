#include "format/table.h"

#include <cassert>
#include <string>

#include "format/delimited_writer.h"
#include "format/json_writer.h"

namespace {

// The fields of rows as csv or tsv, each row after the shared fields' text when there is one.
class DelimitedFields : public FieldSink {
 public:
  DelimitedFields(DelimitedWriter& writer, const std::string* shared)
      : writer(writer), shared(shared) {}

  void text(std::string_view value) override { begin().text(value); }
  void number(double value) override { begin().number(value); }
  void integer(std::int64_t value) override { begin().integer(value); }
  void date(const Date& value) override { begin().date(value); }
  void time(const Time& value) override { begin().time(value); }
  void absent() override { begin().empty(); }
  void endRow() override {
    writer.endRow();
    started = false;
    ++rowsEnded;
  }

  std::size_t rows() const { return rowsEnded; }

 private:
  DelimitedWriter& begin() {
    if (!started && shared != nullptr) writer.fields(*shared);
    started = true;
    return writer;
  }

  DelimitedWriter& writer;
  const std::string* shared;  // nullptr when the table shares no fields
  bool started = false;
  std::size_t rowsEnded = 0;
};

// The fields of a table as members of json objects, named by the columns from `first` on; in
// the rows, each row an object of its own, or a bare value when the table lists them so.
class JsonFields : public FieldSink {
 public:
  JsonFields(JsonWriter& json, const Table& table, std::size_t first, bool inRows)
      : json(json),
        table(table),
        first(first),
        column(first),
        inRows(inRows),
        bare(inRows && table.rowsAreValues) {}

  void text(std::string_view value) override { member().text(value); }
  void number(double value) override { member().number(value); }
  void integer(std::int64_t value) override { member().integer(value); }
  void date(const Date& value) override { member().date(value); }
  void time(const Time& value) override { member().time(value); }
  void absent() override { member().null(); }
  void endRow() override {
    assert(inRows && column == table.columns.size());
    if (!bare) json.endObject();
    column = first;
  }

 private:
  JsonWriter& member() {
    assert(column < table.columns.size());
    if (bare) return ++column, json;
    if (inRows && column == first) json.beginObject();
    return json.key(table.columns[column++]);
  }

  JsonWriter& json;
  const Table& table;
  std::size_t first;
  std::size_t column;
  bool inRows;
  bool bare;
};

}  // namespace

void writeDelimitedTable(const Table& table, Format format, Output& out) {
  DelimitedWriter writer(out, format);
  for (const std::string_view name : table.columns) writer.text(name);
  writer.endRow();
  std::string shared;
  if (table.sharedColumns > 0) {
    shared = delimitedFields(format, [&table](DelimitedWriter& fields) {
      DelimitedFields sink(fields, nullptr);
      table.shared(sink);
    });
  }
  DelimitedFields rows(writer, table.sharedColumns > 0 ? &shared : nullptr);
  table.rows(rows);
  if (rows.rows() == 0 && table.rowWithoutRows) {
    for (std::size_t c = table.sharedColumns; c < table.columns.size(); ++c) rows.absent();
    rows.endRow();
  }
}

void writeJsonTable(const Table& table, Output& out) {
  JsonWriter json(out);
  json.beginObject();
  if (table.sharedColumns > 0) {
    JsonFields shared(json, table, 0, false);
    table.shared(shared);
  }
  json.key(table.rowsName).beginArray();
  JsonFields rows(json, table, table.sharedColumns, true);
  table.rows(rows);
  json.endArray().endObject().endDocument();
}
