/*
 * Checks how DelimitedWriter protects special characters, writing each field once as CSV and once
 * as TSV, and that constructing it for a format without delimiters breaks its requirement.
 */
#include "format/delimited_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/requires.h"
#include "tests/unit/written.h"

namespace {

TEST(DelimitedWriter, CsvQuotesWhatWouldSplitAFieldAndTsvEscapesIt) {
  const struct {
    std::string field;
    std::string csv;
    std::string tsv;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"a,b", "\"a,b\"", "a,b"},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
      {"two\nlines\r", "\"two\nlines\r\"", "two\\nlines\\r"},
      {"tab\there", "tab\there", "tab\\there"},
      {"back\\slash", "back\\slash", "back\\\\slash"},
      {"", "", ""},
  };
  for (const auto& row : cases) {
    for (const Format format : {Format::csv, Format::tsv}) {
      const std::string text = collected([&](Output& out) {
        DelimitedWriter rows(out, format);
        // The integer after the field forces a separator into the row, so the empty field must
        // still leave its place: ",1" in CSV and a tab before the 1 in TSV.
        rows.text(row.field).integer(1).endRow();
      });
      const std::string& expected = format == Format::csv ? row.csv : row.tsv;
      EXPECT_EQ(text, expected + (format == Format::csv ? ",1\n" : "\t1\n")) << row.field;
    }
  }
}

TEST(DelimitedWriterDeathTest, AFormatWithoutDelimitersBreaksTheRequirement) {
  EXPECT_REQUIRES_BROKEN(collected([](Output& out) { DelimitedWriter rows(out, Format::json); }));
}

}  // namespace
