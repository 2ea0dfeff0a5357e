// The writers over tables and the one dispatcher of an answer's writers, on small tables made
// here: the shared fields stand in front of every row in csv and tsv however they are quoted,
// once in json, and the forms an answer leaves out fall back as the dispatcher says.
#include "format/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/answer_writers.h"
#include "tests/unit/written.h"

namespace {

// A stock's days: the code and a date shared, then a time and a price per row.
struct Days {
  std::string code;
  std::vector<std::pair<Time, std::optional<double>>> rows;
};

Table tableOf(const Days& days) {
  Table table;
  table.columns = {"code", "date", "time", "price"};
  table.sharedColumns = 2;
  table.rowsName = "trades";
  table.shared = [&days](FieldSink& fields) {
    fields.text(days.code);
    fields.date(Date(5, 3, 2017));
  };
  table.rows = [&days](FieldSink& fields) {
    for (const auto& [time, price] : days.rows) {
      fields.time(time);
      fields.number(price);
      fields.endRow();
    }
  };
  return table;
}

// The table as csv or tsv on its own: the header, then the rows.
std::string delimitedTable(const Table& table, Format format) {
  return collected([&](Output& out) {
    writeDelimitedHeader(table.columns, format, out);
    writeDelimitedRows(table, format, out);
  });
}

TEST(Table, SharedFieldsStandInFrontOfEveryRowQuotedOnce) {
  const struct {
    const char* code;
    Format format;
    const char* expected;
  } cases[] = {
      {"ABC", Format::csv,
       "code,date,time,price\nABC,2017-03-05,10:00:00,1.5\nABC,2017-03-05,13:00:00,\n"},
      // An empty code is still a field: the date keeps its own place after the separator.
      {"", Format::csv, "code,date,time,price\n,2017-03-05,10:00:00,1.5\n,2017-03-05,13:00:00,\n"},
      {"A,\"B", Format::csv,
       "code,date,time,price\n\"A,\"\"B\",2017-03-05,10:00:00,1.5\n\"A,\"\"B\",2017-03-05,13:00:00,"
       "\n"},
      {"A\tB", Format::tsv,
       "code\tdate\ttime\tprice\nA\\tB\t2017-03-05\t10:00:00\t1.5\nA\\tB\t2017-03-05\t13:00:"
       "00\t\n"},
  };
  for (const auto& c : cases) {
    const Days days{c.code, {{Time(10, 0, 0, true), 1.5}, {Time(1, 0, 0, false), std::nullopt}}};
    EXPECT_EQ(delimitedTable(tableOf(days), c.format), c.expected) << c.code;
  }
}

TEST(Table, JsonHoldsTheSharedFieldsOnceAndTheRowsAsObjectsOrBareValues) {
  const Days days{"A\"B", {{Time(10, 0, 0, true), 1.5}, {Time(1, 0, 0, false), std::nullopt}}};
  EXPECT_EQ(collected([&](Output& out) { writeJsonTable(tableOf(days), out); }),
            "{\"code\":\"A\\\"B\",\"date\":\"2017-03-05\",\"trades\":[{\"time\":\"10:00:00\","
            "\"price\":1.5},{\"time\":\"13:00:00\",\"price\":null}]}\n");
  Table times = tableOf(days);
  times.columns.pop_back();
  times.rowsName = "times";
  times.rowsAreValues = true;
  times.rows = [&days](FieldSink& fields) {
    for (const auto& row : days.rows) {
      fields.time(row.first);
      fields.endRow();
    }
  };
  EXPECT_EQ(
      collected([&](Output& out) { writeJsonTable(times, out); }),
      "{\"code\":\"A\\\"B\",\"date\":\"2017-03-05\",\"times\":[\"10:00:00\",\"13:00:00\"]}\n");
}

TEST(Table, AnswerWithoutRowsGivesItsSharedFieldsOnlyWhenItAsks) {
  const Days none{"ABC", {}};
  Table table = tableOf(none);
  EXPECT_EQ(delimitedTable(table, Format::csv), "code,date,time,price\n");
  table.rowWithoutRows = true;
  EXPECT_EQ(delimitedTable(table, Format::csv), "code,date,time,price\nABC,2017-03-05,,\n");
  EXPECT_EQ(collected([&](Output& out) { writeJsonTable(table, out); }),
            "{\"code\":\"ABC\",\"date\":\"2017-03-05\",\"trades\":[]}\n");
}

TEST(Table, NdjsonIsOneFlatObjectPerRowWithTheSharedFieldsInEach) {
  const Days days{"A\"B", {{Time(10, 0, 0, true), 1.5}, {Time(1, 0, 0, false), std::nullopt}}};
  EXPECT_EQ(collected([&](Output& out) { writeNdjsonRows(tableOf(days), out); }),
            "{\"code\":\"A\\\"B\",\"date\":\"2017-03-05\",\"time\":\"10:00:00\",\"price\":1.5}\n"
            "{\"code\":\"A\\\"B\",\"date\":\"2017-03-05\",\"time\":\"13:00:00\",\"price\":null}\n");
  // Rows that json lists as bare values are objects all the same; an answer without rows that
  // asks for one row gets it, as in csv.
  const Days none{"X", {}};
  Table times = tableOf(none);
  times.rowsAreValues = true;
  times.rowWithoutRows = true;
  EXPECT_EQ(collected([&](Output& out) { writeNdjsonRows(times, out); }),
            "{\"code\":\"X\",\"date\":\"2017-03-05\",\"time\":null,\"price\":null}\n");
  // Without shared fields a row opens with its first column.
  Table plain = tableOf(days);
  plain.sharedColumns = 0;
  plain.columns = {"time", "price"};
  EXPECT_EQ(collected([&](Output& out) { writeNdjsonRows(plain, out); }),
            "{\"time\":\"10:00:00\",\"price\":1.5}\n{\"time\":\"13:00:00\",\"price\":null}\n");
}

void writeDaysText(const Days& days, Output& out) { out.write("text " + days.code + "\n"); }
void writeDaysJson(const Days&, Output& out) { out.write("own json\n"); }

TEST(AnswerWriters, EachFormatTakesItsOwnWriterThenTheTableThenTheText) {
  const AnswerWriters<Days> picture = {writeDaysText};
  const AnswerWriters<Days> tabular = {writeDaysText, tableOf, nullptr, writeDaysJson};
  const Days days{"X", {{Time(10, 0, 0, true), 2.0}}};
  for (const Format format : {Format::text, Format::csv, Format::tsv, Format::json}) {
    EXPECT_EQ(written(days, format, picture), "text X\n");
  }
  EXPECT_EQ(written(days, Format::text, tabular), "text X\n");
  EXPECT_EQ(written(days, Format::csv, tabular), "code,date,time,price\nX,2017-03-05,10:00:00,2\n");
  EXPECT_EQ(written(days, Format::json, tabular), "own json\n");
  EXPECT_EQ(written(days, Format::ndjson, tabular),
            "{\"code\":\"X\",\"date\":\"2017-03-05\",\"time\":\"10:00:00\",\"price\":2}\n");
  EXPECT_EQ(written(days, Format::ndjson, picture), "text X\n");
  EXPECT_FALSE(columnsOf(picture));
  EXPECT_EQ(columnsOf(tabular), (std::vector<std::string_view>{"code", "date", "time", "price"}));
}

TEST(AnswerStream, TablesOfOnePlaceStandUnderOneHeaderOrNone) {
  const AnswerWriters<Days> writers = {writeDaysText, tableOf};
  const Days first{"X", {{Time(10, 0, 0, true), 2.0}}};
  const Days second{"Y", {{Time(11, 0, 0, true), 3.0}}};
  const auto both = [&](Format format, bool header) {
    AnswerStream stream(format, header);
    return collected([&](Output& out) {
      writeAnswer(writers, first, stream, out);
      writeAnswer(writers, second, stream, out);
    });
  };
  EXPECT_EQ(both(Format::csv, true),
            "code,date,time,price\nX,2017-03-05,10:00:00,2\nY,2017-03-05,11:00:00,3\n");
  EXPECT_EQ(both(Format::tsv, false), "X\t2017-03-05\t10:00:00\t2\nY\t2017-03-05\t11:00:00\t3\n");
  EXPECT_EQ(
      both(Format::json, false),
      "{\"code\":\"X\",\"date\":\"2017-03-05\",\"trades\":[{\"time\":\"10:00:00\",\"price\":2}]}\n"
      "{\"code\":\"Y\",\"date\":\"2017-03-05\",\"trades\":[{\"time\":\"11:00:00\",\"price\":3}]}"
      "\n");
}

}  // namespace
