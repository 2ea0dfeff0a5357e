#pragma once

// The answers the command line can ask for, in one table that both lists and dispatches: getopt's
// long options, the lines of --help and the checks that the manual page and the completion name
// every option are all made from it. A new answer is its find function in answer/, its writers
// in format/ (for an answer of rows, its column list) and one row here, made from the two: find
// the answer for the question's words, tell "Stock does not exist." when there is none, put its
// rows in the run's order, and write it in the run's format to standard output or to its file.
// Answers run on the one dialogue thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer/price_chart.h"
#include "answer/row_order.h"
#include "app/console.h"
#include "format/answer_stream.h"
#include "format/format.h"
#include "load/shard.h"
#include "market/market.h"
#include "model/date.h"
#include "model/date_span.h"
#include "model/trade_filter.h"

class Output;
struct PartialAnswer;
struct Question;
struct AnswerSetting;

// How the shards of a market (--shard) answer a question about the whole market: each writes the
// rows of its part as records of its partial answer (format/partial_rows.h), and the run that
// merges the shards writes the answer those rows make exactly as one run over the whole market
// writes it, through the same order, cut and writers.
struct ShardedAnswering {
  // Writes the rows of the shard's part of the answer to `question`, the run's `index`-th. True
  // iff the part ends well (a check found nothing).
  bool (*writePartial)(const AnswerSetting& setting, const Question& question, std::size_t index,
                       Output& out);
  const char* rowKind;  // of its rows' records
  // Puts the rows of every shard in `rows` in the order of one run's walk, makes the answer of
  // them and writes it as findAndWrite writes one; true iff it was written and ends well.
  bool (*writeMerged)(const AnswerSetting& setting, const Question& question, PartialAnswer& rows);
};

// What the answers of one run share.
struct AnswerSetting {
  const Market& market;
  Console& console;              // standard output
  AnswerStream& standardOutput;  // the one table of standard output, in `format`
  Format format;
  std::string outputFolder;  // where file answers go; "-" for standard output
  bool ascii = false;        // terminal plots in plain ASCII even where UTF-8 is shown
  RowOrder order;            // of the rows of every tabular answer (--sort, --limit)
  bool header = true;        // csv and tsv: a header row above the rows
  // The days of the moving average of the candles of charts and plots.
  std::size_t averageDays = kDefaultAverageDays;
  // The window of --between, which the names of file answers say.
  std::optional<ClockWindow> window;
  // The part of the market a run of --partial answers about; nullptr in any other run.
  const ShardCodes* shard = nullptr;
};

// The words that follow an answer's option on the command line.
enum class Operands {
  none,                 // --check
  optionalCode,         // --list [CODE]
  codeAndDate,          // --highest CODE DATE|SPAN
  codeAndOptionalDate,  // --summary CODE [DATE|SPAN]
  dateAndWidth,         // --market DATE|SPAN [--by stock|day] [--every WIDTH]
  codeDateAndWidth,     // --bars CODE DATE|SPAN [--every WIDTH]
};

// What an answer reads of the stocks it asks about, by which the loader may spare the rest.
enum class Reading {
  everyDay,   // every day of its stocks
  spanAlone,  // no day but those its span asks about (answer/asked_days.h): no previous close,
              // no days of an average, no listing of every day
  everyLine,  // how each line of every file reads, kept or not
};

// One option of the command line that asks for an answer, and how the answer is given.
struct AnswerOption {
  const char* name;  // the long option, without its "--"
  Operands operands;
  const char* operandsHelp;  // as --help shows them: "CODE DATE"
  const char* help;          // the --help text; a '\n' starts another line of it
  Reading reading;
  // The file the answer writes unless the output folder is "-"; nullptr for answers that only
  // write to standard output.
  std::string (*fileName)(const Question& question, Format format);
  // How the answer is found and written, made from the answer's find function and its writers.
  struct Answering {
    // Finds the answer, writes it where it goes and tells whether it could be given.
    bool (*findAndWrite)(const AnswerSetting& setting, const Question& question);
    // The names of the columns of its rows, the same for every answer to the option's question
    // (columnsOf, format/answer_writers.h); nothing for a picture.
    std::optional<std::vector<std::string_view>> (*columns)(const Question& question);
    // The fields --sort may order its rows by, its columns; nothing for an answer whose rows keep
    // their order.
    std::optional<std::vector<std::string_view>> (*sortFields)(const Question& question);
    // How shards answer it, for an answer about the whole market; nullptr for any other.
    const ShardedAnswering* (*sharded)(const Question& question);
  };
  Answering answer;
};

// One answer asked for on the command line, run after the market is loaded, in the order given.
struct Question {
  const AnswerOption* option;
  std::optional<std::string> code;  // absent when the option had none
  // The days asked about, checked on the command line: a DATE is the span of its day alone, and
  // an answer without one asks about every day.
  DateSpan span;
  std::int32_t barWidth = 60;  // seconds, for --bars and --market
  bool barsAsked = false;      // --every was given: --market answers with bars
  // What --market's rows are each of: a stock on a day, a stock over the span, or a day.
  enum class Grouping { stockDay, stock, day } by = Grouping::stockDay;
};

// The table, and the number of its rows.
extern const AnswerOption kAnswerOptions[];
extern const std::size_t kAnswerOptionCount;

// Nothing when the keys and the cut of `order` fit the answers of `questions`, else why not:
// --sort or --limit without an answer whose rows they order, or a field of --sort or --per that
// one of them has not.
std::optional<std::string> orderProblem(const RowOrder& order,
                                        const std::vector<Question>& questions);

// The name of the file the answer to `question` writes in `format`, saying the window of the
// trades it reads, if any. REQUIRES: question.option->fileName.
std::string answerFileName(const Question& question, Format format,
                           const std::optional<ClockWindow>& window);

// True iff the answer to `question` goes to standard output when files go to `outputFolder`:
// it has no file of its own, or the folder is "-".
bool writesToStandardOutput(const Question& question, const std::string& outputFolder);

// Nothing when the answers of `questions` fit into one run in `format`, else what does not fit,
// naming two answers to ask for in separate runs: in csv and tsv standard output is one table,
// so every answer written there must have the same columns (json and ndjson rows name their
// fields; text is for people), and in every machine format a picture on standard output (a plot,
// a chart with -o -) must be the run's only answer there.
std::optional<std::string> oneTableProblem(const std::vector<Question>& questions, Format format,
                                           const std::string& outputFolder);
