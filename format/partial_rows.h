#pragma once

// The partial answer of one shard of the market, written by the shard's run and read back by the
// run that merges N of them: one JSON object a line (records of version 2, docs/file_formats.md).
// A shard's stream opens with its start record (the shard and the questions), holds the rows of
// its part of each whole-market answer and the lines its run would tell on standard error, each
// with what orders it among the lines of the other shards, and ends with its end record (the
// status). Everything reads back to the same bits: a double is the shortest text that reads back
// to it (std::to_chars), -0 included, and one JSON cannot hold is a string ("inf", "-inf",
// "nan:" and its 64 bits in hex); an absent value is null; a string is written by
// writeJsonString, so its bytes read back as they were, a \u00XX being the byte XX; a date or a
// time is its stored numbers as its toString() writes them. Writing and reading a record are
// O(its length).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer/bars.h"
#include "answer/market_rows.h"
#include "answer/market_totals.h"
#include "answer/stock_list.h"
#include "format/output.h"
#include "market/load_report.h"

// The version of the records this program writes and reads: 2 ships a stock's totals for
// --market --by stock, where 1 shipped its days.
constexpr int kPartialVersion = 2;

struct PartialStart {
  unsigned shard = 1;     // K of K/N
  unsigned count = 1;     // N
  std::string questions;  // the command line's questions, as partialQuestions writes them
  std::string dealtFrom;  // what the shard's codes were dealt from (ShardCodes::dealtFrom)
};

// A line that a run about the whole market would tell on standard error, with what puts it in
// that run's order: its stage, then the question it came up in, then the line of code_index.txt
// whose files it is about (opening) or the stock's code (answering, closing), then its order in
// its shard. A place of 0 or an empty code is about the whole market, which the first shard
// alone tells.
struct PartialLine {
  enum class Stage { opening, answering, closing };
  Stage stage = Stage::opening;
  std::size_t question = 0;
  std::uint64_t place = 0;
  std::string code;
  std::uint64_t order = 0;
  std::string text;

  // True iff this line comes before `other` in the run about the whole market.
  bool operator<(const PartialLine& other) const;
};

// A load report's lists, each entry beside the code index's entry its file was read for (the
// entry of FileProblem and Place), so that those of several shards go back into load order; a read
// error of a sales file is placed after those of every index (kSalesFilePlaces on), as a load
// reads the indexes first.
constexpr std::uint64_t kSalesFilePlaces = std::uint64_t{1} << 48;

struct PlacedReport {
  LoadReport report;
  std::vector<std::uint64_t> skippedIndexPlaces;
  std::vector<std::uint64_t> skippedSalesFilePlaces;
  std::vector<std::uint64_t> readErrorPlaces;
  std::vector<std::uint64_t> uncleanPlaces;
};

// The rows of one question from the shards read so far: those of its kind of rows.
struct PartialAnswer {
  std::string kind;  // of the rows read, "" before the first
  std::vector<MarketRow> stockDays;
  std::vector<StockTotals> stockTotals;
  std::vector<MarketBar> bars;
  std::vector<ListedStock> stocks;
  std::vector<PlacedReport> checks;  // one a shard
};

// The kind of the rows a member of PartialAnswer holds, as their records name it.
constexpr const char* partialRowKind(const std::vector<MarketRow>*) { return "stock_day"; }
constexpr const char* partialRowKind(const std::vector<StockTotals>*) { return "stock_totals"; }
constexpr const char* partialRowKind(const std::vector<MarketBar>*) { return "bar"; }
constexpr const char* partialRowKind(const std::vector<ListedStock>*) { return "stock"; }
constexpr const char* partialRowKind(const std::vector<PlacedReport>*) { return "check"; }

// The records of a shard's stream, each ending with its LF.
void writePartialStart(Output& out, const PartialStart& start);
void writePartialEnd(Output& out, int status);
void writePartialLine(Output& out, const PartialLine& line);
// The rows of the question of index `question`, in the order given.
void writePartialRows(Output& out, std::size_t question, const std::vector<MarketRow>& rows);
void writePartialRows(Output& out, std::size_t question, const std::vector<StockTotals>& rows);
void writePartialRows(Output& out, std::size_t question, const std::vector<MarketBar>& rows);
void writePartialRows(Output& out, std::size_t question, const std::vector<ListedStock>& rows);
// A shard's load report: a record of its counts, then one per file and line it lists.
void writePartialRows(Output& out, std::size_t question, const PlacedReport& check);

// The load report of the shards' reports `checks` added up as one load of the whole market
// reports: the counts summed, each list in load order by its places (the shards' own orders
// among equal places), the first LoadReport::kPlacesKept unclean lines kept. O(n log n) for the
// n entries of the lists.
LoadReport mergedReport(const std::vector<PlacedReport>& checks);

// One record read back.
struct PartialRecord {
  enum class Kind { start, row, line, end };
  Kind kind = Kind::row;
  PartialStart start;         // of a start record
  PartialLine line;           // of a line record
  int status = 0;             // of an end record
  std::uint64_t records = 0;  // of an end record: the records since its start record
};

// The record of `text`, one line of a stream without its LF, a row's value added to its
// question's answer in `answers` (grown to hold it); nothing when the text is no record of this
// version.
std::optional<PartialRecord> readPartialRecord(std::string_view text,
                                               std::vector<PartialAnswer>& answers);

// Writes `value` exactly, as the records do, at `out` with room for kMaxPartialNumberLength
// bytes, and returns the end; reads such a text back. For the records and their tests.
constexpr int kMaxPartialNumberLength = 32;
char* writePartialNumber(char* out, double value);
std::optional<double> readPartialNumber(std::string_view text);
