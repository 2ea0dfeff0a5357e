#include "format/load_check_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "answer/load_check.h"
#include "tests/unit/small_market.h"
#include "tests/unit/written.h"

namespace {

class LoadCheckWriterTest : public SmallMarketTest {};
STOCKMARKET_ON_ONE_MARKET(LoadCheckWriterTest);

TEST_P(LoadCheckWriterTest, ASkippedFileMakesTheLoadUncleanInEveryFormat) {
  const LoadCheck check = checkLoad(*market);
  EXPECT_FALSE(check.clean);
  const std::string text = written(check, Format::text, kLoadCheckWriters);
  EXPECT_NE(text.find("Sales files skipped: 1\n  " + pathOf("ACME/gone.csv") + ": missing\n"),
            std::string::npos)
      << text;
  const std::string csv = written(check, Format::csv, kLoadCheckWriters);
  // The leading newline pins the match to the start of a row; the empty second and fourth fields
  // keep their commas so that path and reason stay in their columns.
  EXPECT_NE(csv.find("\nskipped_sales_file,," + pathOf("ACME/gone.csv") + ",,missing\n"),
            std::string::npos)
      << csv;
  const nlohmann::json document =
      nlohmann::json::parse(written(check, Format::json, kLoadCheckWriters));
  EXPECT_EQ(document["clean"], false);
  EXPECT_EQ(document["skipped_sales_files"][0]["path"], pathOf("ACME/gone.csv"));
  EXPECT_EQ(document["sales_indexes_read"], 2);
}

}  // namespace
