#include "format/table.h"

#include <cassert>
#include <string>

#include "format/delimited_writer.h"
#include "format/json_writer.h"

namespace {

// A sink that hands each field to the writer that Derived::next() makes ready for it, an absent
// one as that writer's empty field or null.
template <typename Derived>
class FieldsTo : public FieldSink {
 public:
  void text(std::string_view value) override { next().text(value); }
  void number(double value) override { next().number(value); }
  void integer(std::int64_t value) override { next().integer(value); }
  void date(const Date& value) override { next().date(value); }
  void time(const Time& value) override { next().time(value); }
  void absent() override { nothing(next()); }

 private:
  auto& next() { return static_cast<Derived&>(*this).next(); }
  static void nothing(DelimitedWriter& writer) { writer.empty(); }
  static void nothing(JsonWriter& writer) { writer.null(); }
};

// The fields of rows as csv or tsv, each row after the shared fields' text when there is one.
class DelimitedFields : public FieldsTo<DelimitedFields> {
 public:
  DelimitedFields(DelimitedWriter& writer, const std::string* shared)
      : writer(writer), shared(shared) {}

  void endRow() override {
    writer.endRow();
    started = false;
    ++rowsEnded;
  }

  std::size_t rows() const { return rowsEnded; }

 private:
  friend class FieldsTo<DelimitedFields>;
  DelimitedWriter& next() {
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
class JsonFields : public FieldsTo<JsonFields> {
 public:
  JsonFields(JsonWriter& json, const Table& table, std::size_t first, bool inRows)
      : json(json),
        table(table),
        first(first),
        column(first),
        inRows(inRows),
        bare(inRows && table.rowsAreValues) {}

  void endRow() override {
    assert(inRows && column == table.columns.size());
    if (!bare) json.endObject();
    column = first;
  }

 private:
  friend class FieldsTo<JsonFields>;
  JsonWriter& next() {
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

// The fields of rows as ndjson: each row one object on a line of its own, opened with the shared
// fields as written once, then a member per column after them.
class NdjsonFields : public FieldsTo<NdjsonFields> {
 public:
  // `shared`: the shared fields as written, to open every row with; nullptr while they are
  // written themselves.
  NdjsonFields(Output& out, const Table& table, const std::string* shared)
      : out(out),
        json(out),
        table(table),
        shared(shared),
        first(shared != nullptr ? table.sharedColumns : 0),
        column(first) {}

  void endRow() override {
    assert(shared != nullptr && column == table.columns.size());
    out.write("}\n");
    column = first;
    ++rowsEnded;
  }

  std::size_t rows() const { return rowsEnded; }

 private:
  friend class FieldsTo<NdjsonFields>;
  // The key of the next field; the JsonWriter, outside any object, then writes its bare value.
  JsonWriter& next() {
    assert(column < table.columns.size());
    if (shared != nullptr && column == first) {
      out.put('{');
      out.write(*shared);
    }
    if (column > 0) out.put(',');
    out.put('"');
    out.write(table.columns[column++]);
    out.write("\":");
    return json;
  }

  Output& out;
  JsonWriter json;
  const Table& table;
  const std::string* shared;
  std::size_t first;
  std::size_t column;
  std::size_t rowsEnded = 0;
};

// Gives `sink` the rows of `table`, and the one row of an answer without rows that asks for it.
template <typename Sink>
void giveRows(const Table& table, Sink& sink) {
  table.rows(sink);
  if (sink.rows() == 0 && table.rowWithoutRows) {
    for (std::size_t c = table.sharedColumns; c < table.columns.size(); ++c) sink.absent();
    sink.endRow();
  }
}

}  // namespace

void writeDelimitedHeader(const std::vector<std::string_view>& columns, Format format,
                          Output& out) {
  DelimitedWriter writer(out, format);
  for (const std::string_view name : columns) writer.text(name);
  writer.endRow();
}

void writeDelimitedRows(const Table& table, Format format, Output& out) {
  DelimitedWriter writer(out, format);
  std::string shared;
  if (table.sharedColumns > 0) {
    shared = delimitedFields(format, [&table](DelimitedWriter& fields) {
      DelimitedFields sink(fields, nullptr);
      table.shared(sink);
    });
  }
  DelimitedFields rows(writer, table.sharedColumns > 0 ? &shared : nullptr);
  giveRows(table, rows);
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

void writeNdjsonRows(const Table& table, Output& out) {
  std::string shared;
  if (table.sharedColumns > 0) {
    shared = gatheredText([&table](Output& text) {
      NdjsonFields sink(text, table, nullptr);
      table.shared(sink);
    });
  }
  NdjsonFields rows(out, table, &shared);
  giveRows(table, rows);
}
