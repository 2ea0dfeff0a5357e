#include "app/command_line.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "answer/price_chart.h"
#include "app/program.h"

namespace {

// A command line as main receives it: "stockmarket" and the words, in writable storage as
// getopt_long wants them.
class Arguments {
 public:
  explicit Arguments(const std::vector<std::string>& words) : storage_{"stockmarket"} {
    storage_.insert(storage_.end(), words.begin(), words.end());
    for (std::string& word : storage_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(storage_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// " 6/3/2017" for a DATE, " FROM..TO" for a span, open ends left empty; "" for every day.
std::string daysOf(const Question& question) {
  const DateSpan& span = question.span;
  if (!span.first && !span.last) return "";
  if (span.first && span.last && !(*span.first < *span.last)) return " " + span.first->toString();
  const auto end = [](const std::optional<Date>& day) { return day ? day->toString() : ""; };
  return " " + end(span.first) + ".." + end(span.last);
}

// One answer as the parser read it: "--bars 'AXR' 6/3/2017 every=60".
std::string described(const Question& question) {
  std::string text = std::string("--") + question.option->name;
  if (question.code) text += " '" + *question.code + "'";
  text += daysOf(question);
  if (std::string(question.option->name) == "bars" || question.barsAsked) {
    text += " every=" + std::to_string(question.barWidth);
  }
  if (question.by == Question::Grouping::stock) text += " by=stock";
  if (question.by == Question::Grouping::day) text += " by=day";
  return text;
}

// The keys of --sort as they are written: "+date,change".
std::string keysOf(const RowOrder& order) {
  std::string text;
  for (const RowOrder::Key& key : order.keys) {
    text += (text.empty() ? "" : ",") + std::string(key.ascending ? "+" : "") + key.field;
  }
  return text;
}

// Each setting that differs from its default, then the answers in their order ("menu" for
// none), so that one line of text names the whole parsed command line.
std::string described(const CommandLine& line) {
  std::string text;
  const auto add = [&text](bool set, const std::string& setting) {
    if (set) text += setting + " ";
  };
  add(line.help, "help");
  add(line.version, "version");
  add(line.load.folder != ".", "data=" + line.load.folder);
  add(line.outputFolderGiven, "output=" + line.outputFolder);
  add(!line.outputFolderGiven && line.outputFolder != ".", "output without -o");
  add(line.load.threads != 0, "threads=" + std::to_string(line.load.threads));
  add(line.format != Format::text, std::string("format=") + (reportExtension(line.format) + 1));
  add(!line.header, "no-header");
  add(line.ascii, "ascii");
  add(line.full, "full");
  add(line.lazy, "lazy");
  add(line.memoryLimit.has_value(), "memory=" + std::to_string(line.memoryLimit.value_or(0)));
  add(!line.order.keys.empty(), "sort=" + keysOf(line.order));
  add(line.order.limit.has_value(), "limit=" + std::to_string(line.order.limit.value_or(0)));
  add(line.order.per.has_value(), "per=" + line.order.per.value_or(""));
  add(line.averageDays != kDefaultAverageDays, "average=" + std::to_string(line.averageDays));
  add(line.codesFile.has_value(), "codes=" + line.codesFile.value_or(""));
  add(line.filter.window.has_value(),
      "between=" + (line.filter.window ? line.filter.window->fileNamePart() : ""));
  add(line.filter.minVolume.has_value(),
      "min-volume=" + std::to_string(line.filter.minVolume.value_or(0)));
  add(line.shard.has_value(), "shard=" + (line.shard ? line.shard->toString() : ""));
  add(line.partial, "partial");
  std::string merged;
  for (const std::string& file : line.mergeFiles) merged += (merged.empty() ? "" : ",") + file;
  add(!line.mergeFiles.empty(), "merge=" + merged);
  for (const Question& question : line.questions) text += described(question) + " ";
  if (line.questions.empty()) text += "menu ";
  text.pop_back();
  return text;
}

// What parsing the words gives: the parsed line described, or "error: " and the message.
std::string parsed(const std::vector<std::string>& words) {
  Arguments arguments(words);
  const ParsedCommandLine result = parseCommandLine(arguments.argc(), arguments.argv());
  if (!result.commandLine) return "error: " + result.error;
  return result.error.empty() ? described(*result.commandLine) : "an error beside a result";
}

struct Case {
  std::vector<std::string> words;
  std::string parsed;  // the parsed line described, or "error: " and the message
};

std::string kBadShard(const std::string& value) {
  return "error: invalid shard '" + value +
         "' for --shard: K/N, whole numbers with 1 <= K <= N, such as 2/8";
}

std::string kNotInShards(const std::string& what) {
  return "error: option '" + what +
         " the answers about the whole market: --market, --list without a code, --check";
}

const std::string kNoRows = " the rows of --list, --summary, --market or --bars";
const std::string kBadWidth = "' for --every: a whole number of s, m, h or d, from 1s to 1d";
const std::string kBadMemory =
    "' for --memory: a whole number of bytes, or of K, M or G, from 1 up";
// The fields --sort takes with the answers of a stock's days and with the list of stocks.
const std::string kDayFields =
    "code date open high low close volume value vwap trade_count high_time low_time";
const std::string kListFields = "code day_count first_date last_date trade_count";
const std::string kMemoryUnbound =
    "error: option '--memory' bounds the stocks read as they are asked for: with the answers (not "
    "--full), or with --lazy";
const std::string kPerWithoutLimit =
    "error: option '--per' cuts each run of equal values to the rows of --limit: with --limit N";
const std::string kBadDays = "' for --average: a whole number from 1 up";
const std::string kOutOfPlace =
    "error: option '--every' comes right after the DATE of --bars CODE DATE or --market DATE, once";

const std::string kByOutOfPlace =
    "error: option '--by' comes right after the DATE of --market DATE, once";
const std::string kBadGrouping = "' for --by: stock or day";

const Case kCases[] = {
    // --by groups the rows of the --market it follows, and no other answer's.
    {{"--market", "6/3/2017..10/3/2017", "--by", "stock", "--market", "6/3/2017"},
     "--market 6/3/2017..10/3/2017 by=stock --market 6/3/2017"},
    {{"--market", "6/3/2017", "--by=day", "--sort", "value"},
     "sort=value --market 6/3/2017 by=day"},
    {{"--market", "6/3/2017", "--by"}, "error: option '--by' needs stock or day"},
    // Totals or bars, not both.
    {{"--market", "6/3/2017", "--by", "stock", "--every", "5m"},
     "error: options '--by' and '--every' of --market do not go together"},
    {{"--market", "6/3/2017", "--every", "5m", "--by", "stock"}, kByOutOfPlace},
    {{"--market", "6/3/2017", "--by", "code"}, "error: invalid value 'code" + kBadGrouping},
    {{"--market", "6/3/2017", "--by="}, "error: invalid value '" + kBadGrouping},
    {{"--summary", "AXR", "6/3/2017", "--by", "stock"}, kByOutOfPlace},
    {{"--by=day", "--market", "6/3/2017"}, kByOutOfPlace},
    {{"--market", "6/3/2017", "--by", "day", "--by", "stock"}, kByOutOfPlace},
    {{"--market", "6/3/2017", "--by", "day", "--sort", "change"},
     "error: unknown field 'change' for --sort with --market: one of date stock_count advancers "
     "decliners unchanged volume value trade_count"},
    // The settings, in both forms, and short options run together.
    {{}, "menu"},
    {{"-h"}, "help menu"},
    {{"-hV"}, "help version menu"},
    {{"--help", "--version"}, "help version menu"},
    {{"-d", "market", "-o", "out", "-j", "3", "--list"}, "data=market output=out threads=3 --list"},
    {{"--data=m", "--output-dir", "-", "--threads=12"}, "data=m output=- threads=12 menu"},
    {{"-dm", "-j2", "-o-"}, "data=m output=- threads=2 menu"},
    {{"-d", "typo"}, "data=typo menu"},  // a folder is looked at only after parsing
    {{"--format", "ndjson", "--no-header", "--ascii", "--check"},
     "format=ndjson no-header ascii --check"},
    {{"--format=csv", "--format", "tsv"}, "format=tsv menu"},
    {{"--lazy", "--memory", "64M"}, "lazy memory=67108864 menu"},
    {{"--memory=1k", "--lazy"}, "lazy memory=1024 menu"},
    {{"--lazy", "--memory", "3"}, "lazy memory=3 menu"},
    {{"--lazy", "--memory", "2g"}, "lazy memory=2147483648 menu"},
    {{"--lazy", "--memory", "8589934592G"}, "lazy memory=9223372036854775808 menu"},
    {{"--memory", "64M", "--list"}, "memory=67108864 --list"},
    {{"--full", "--list"}, "full --list"},
    {{"--full"}, "full menu"},
    {{"--sort", "+trade_count", "--limit", "0", "--list"}, "sort=+trade_count limit=0 --list"},
    {{"--sort", "+date,change,+code", "--market", "6/3/2017.."},
     "sort=+date,change,+code --market 6/3/2017.."},
    {{"--limit", "2", "--sort", "change", "--market", "6/3/2017"},
     "sort=change limit=2 --market 6/3/2017"},
    {{"--market", "6/3/2017..", "--sort", "+date,change", "--limit", "5", "--per", "date"},
     "sort=+date,change limit=5 per=date --market 6/3/2017.."},
    {{"--per=code", "--limit=1", "--list"}, "limit=1 per=code --list"},
    {{"--plot", "AXR", "--average", "5", "--average=1"}, "average=1 --plot 'AXR'"},
    // Each kind of answer's words.
    {{"--check", "--check"}, "--check --check"},
    {{"--list", "AXR", "--list", "--check"}, "--list 'AXR' --list --check"},
    {{"--list", "", "--list=", "--list=-dash"}, "--list '' --list '' --list '-dash'"},
    {{"--highest", "AXR", "6/3/2017", "--lowest", "-X", "06/03/2017"},
     "--highest 'AXR' 6/3/2017 --lowest '-X' 6/3/2017"},
    {{"--highest=AXR", "6/3/2017..10/3/2017", "--report", "AXR", "..6/3/2017"},
     "--highest 'AXR' 6/3/2017..10/3/2017 --report 'AXR' ..6/3/2017"},
    {{"--summary", "AXR", "--summary", "BNQ", "6/3/2017..", "--chart", "AXR", "6/3/2017"},
     "--summary 'AXR' --summary 'BNQ' 6/3/2017.. --chart 'AXR' 6/3/2017"},
    {{"--plot", "AXR", "--check"}, "--plot 'AXR' --check"},
    {{"--market", "6/3/2017", "--market=7/3/2017.."}, "--market 6/3/2017 --market 7/3/2017.."},
    {{"--bars", "AXR", "6/3/2017"}, "--bars 'AXR' 6/3/2017 every=60"},
    {{"--bars", "AXR", "6/3/2017", "--every", "5m", "--bars", "BNQ", "6/3/2017..", "--every=1d"},
     "--bars 'AXR' 6/3/2017 every=300 --bars 'BNQ' 6/3/2017.. every=86400"},
    {{"--bars", "AXR", "6/3/2017", "--every", "1s", "--list"},
     "--bars 'AXR' 6/3/2017 every=1 --list"},
    {{"--market", "6/3/2017..", "--every", "5m", "--market=6/3/2017", "--every=1d", "--market",
      "7/3/2017"},
     "--market 6/3/2017.. every=300 --market 6/3/2017 every=86400 --market 7/3/2017"},
    // Unknown options, and values where none belong.
    {{"--frob"}, "error: unknown option '--frob'"},
    {{"--frob=1", "--list"}, "error: unknown option '--frob=1'"},
    {{"-x"}, "error: unknown option '-x'"},
    {{"-hx"}, "error: unknown option '-x'"},
    {{"--lazy=1"}, "error: option '--lazy' takes no value"},
    {{"--check=AXR"}, "error: option '--check' takes no value"},
    // Values and words missing.
    {{"-d"}, "error: option '-d' needs a value"},
    {{"--output-dir"}, "error: option '--output-dir' needs a value"},
    {{"--threads"}, "error: option '--threads' needs a value"},
    {{"--list", "--sort"}, "error: option '--sort' needs a value"},
    {{"--plot", "AXR", "--average"}, "error: option '--average' needs a value"},
    {{"-d", ""}, "error: option '-d' needs a folder name"},
    {{"--data="}, "error: option '--data' needs a folder name"},
    {{"-o", ""}, "error: option '-o' needs a folder name"},
    {{"--highest"}, "error: option '--highest' needs a stock code and a date"},
    {{"--report", "AXR"}, "error: option '--report' needs a stock code and a date"},
    {{"--summary"}, "error: option '--summary' needs a stock code"},
    {{"--market"}, "error: option '--market' needs a date"},
    {{"--bars", "AXR"}, "error: option '--bars' needs a stock code and a date"},
    {{"--bars", "AXR", "6/3/2017", "--every"}, "error: option '--every' needs a width"},
    {{"--market", "6/3/2017", "--every"}, "error: option '--every' needs a width"},
    {{"--market", "6/3/2017", "--every", "2d"}, "error: invalid width '2d" + kBadWidth},
    // Numbers and names that do not read.
    {{"-j", "0"}, "error: invalid thread count '0' for -j: a whole number from 1 up"},
    {{"--threads=2x"}, "error: invalid thread count '2x' for --threads: a whole number from 1 up"},
    {{"-j", "99999999999"},
     "error: invalid thread count '99999999999' for -j: a whole number from 1 up"},
    {{"--lazy", "--memory", "64X"}, "error: invalid memory size '64X" + kBadMemory},
    {{"--lazy", "--memory", "0K"}, "error: invalid memory size '0K" + kBadMemory},
    {{"--lazy", "--memory", "M"}, "error: invalid memory size 'M" + kBadMemory},
    {{"--lazy", "--memory", "0"}, "error: invalid memory size '0" + kBadMemory},
    {{"--lazy", "--memory", "99999999999G"},
     "error: invalid memory size '99999999999G" + kBadMemory},
    {{"--lazy", "--memory", "8589934593G"}, "error: invalid memory size '8589934593G" + kBadMemory},
    {{"--market", "6/3/2017", "--limit", "-1"},
     "error: invalid row count '-1' for --limit: a whole number from 0 up"},
    {{"--market", "6/3/2017", "--limit", "ten"},
     "error: invalid row count 'ten' for --limit: a whole number from 0 up"},
    {{"--list", "--limit", ""},
     "error: invalid row count '' for --limit: a whole number from 0 up"},
    {{"--format", "xml"},
     "error: invalid format 'xml' for --format: text, csv, tsv, json or ndjson"},
    {{"--plot", "AXR", "--average", "0"}, "error: invalid day count '0" + kBadDays},
    {{"--chart", "AXR", "--average=2.5"}, "error: invalid day count '2.5" + kBadDays},
    {{"--plot", "AXR", "--average", "-5"}, "error: invalid day count '-5" + kBadDays},
    {{"--plot", "AXR", "--average", "99999999999999999999"},
     "error: invalid day count '99999999999999999999" + kBadDays},
    {{"--bars", "AXR", "6/3/2017", "--every", "90"}, "error: invalid width '90" + kBadWidth},
    {{"--bars", "AXR", "6/3/2017", "--every=2d"}, "error: invalid width '2d" + kBadWidth},
    {{"--bars", "AXR", "6/3/2017", "--every="}, "error: invalid width '" + kBadWidth},
    // Dates and spans that are none; the word after a code is its DATE whatever it is.
    {{"--highest", "AXR", "2024-01-02"}, "error: '2024-01-02' is not a date (day/month/year)"},
    {{"--lowest", "AXR", "abc"}, "error: 'abc' is not a date (day/month/year)"},
    {{"--report", "AXR", "2/1"}, "error: '2/1' is not a date (day/month/year)"},
    {{"--highest", "AXR", "31/2/2024"}, "error: '31/2/2024' is not a date (day/month/year)"},
    {{"--highest", "AXR", "29/2/2023"}, "error: '29/2/2023' is not a date (day/month/year)"},
    {{"--highest", "AXR", "1/13/2017"}, "error: '1/13/2017' is not a date (day/month/year)"},
    {{"--highest", "AXR", ""}, "error: '' is not a date (day/month/year)"},
    {{"--highest", "AXR", "--list"}, "error: '--list' is not a date (day/month/year)"},
    {{"--summary", "AXR", "2017-03-06"}, "error: '2017-03-06' is not a date (day/month/year)"},
    {{"--market", "6/3"}, "error: '6/3' is not a date (day/month/year)"},
    {{"--highest", "AXR", ".."}, "error: '..' is not a span of dates (FROM..TO, FROM.. or ..TO)"},
    {{"--report", "AXR", "6/3/2017..31/2/2017"},
     "error: '6/3/2017..31/2/2017' is not a span of dates (FROM..TO, FROM.. or ..TO)"},
    {{"--summary", "AXR", "10/3/2017..6/3/2017"},
     "error: '10/3/2017..6/3/2017' is not a span of dates: its first day is after its last"},
    // Words where no option is, and --every away from the DATE of --bars.
    {{"stray"}, "error: unexpected argument 'stray'"},
    {{"--list", "AXR", "stray"}, "error: unexpected argument 'stray'"},
    {{"--", "--list"}, "error: unexpected argument '--list'"},
    {{"-"}, "error: unexpected argument '-'"},
    {{"--list", "--every", "5m"}, kOutOfPlace},
    {{"--every=5m", "--bars", "AXR", "6/3/2017"}, kOutOfPlace},
    {{"--bars", "AXR", "6/3/2017", "--every", "1h", "--every", "1d"}, kOutOfPlace},
    {{"--market", "6/3/2017", "--every", "1h", "--every", "1d"}, kOutOfPlace},
    // Settings that do not fit the rest of the line.
    // --memory bounds a market read as asked: the answers' default, or the menu with --lazy.
    {{"--full", "--memory", "64M", "--list"}, kMemoryUnbound},
    {{"--memory", "64M"}, kMemoryUnbound},
    {{"--full", "--lazy", "--list"}, "error: options '--full' and '--lazy' do not go together"},
    {{"--market", "6/3/2017", "--sort", "colour"},
     "error: unknown field 'colour' for --sort with --market: one of " + kDayFields +
         " prev_close change gap"},
    {{"--market", "6/3/2017", "--summary", "AXR", "--sort", "change"},
     "error: unknown field 'change' for --sort with --summary: one of " + kDayFields},
    {{"--market", "6/3/2017", "--sort", "+date,,change"},
     "error: unknown field '' for --sort with --market: one of " + kDayFields +
         " prev_close change gap"},
    {{"--bars", "AXR", "6/3/2017", "--sort", "trades"},
     "error: unknown field 'trades' for --sort with --bars: one of code date start end open high "
     "low close volume value vwap trade_count datetime"},
    {{"--list", "--sort", "vwap"},
     "error: unknown field 'vwap' for --sort with --list: one of " + kListFields},
    {{"--list", "--sort", "+"},
     "error: unknown field '' for --sort with --list: one of " + kListFields},
    {{"--list", "AXR", "--sort", "day_count"},
     "error: unknown field 'day_count' for --sort with --list: one of code date trade_count"},
    {{"--highest", "AXR", "6/3/2017", "--sort", "close"},
     "error: option '--sort' orders" + kNoRows},
    {{"--sort", "close", "--limit", "1"}, "error: option '--sort' orders" + kNoRows},
    {{"--report", "AXR", "6/3/2017", "--limit", "1"}, "error: option '--limit' cuts" + kNoRows},
    {{"--market", "6/3/2017", "--per", "date"}, kPerWithoutLimit},
    {{"--per", "code"}, kPerWithoutLimit},
    {{"--list", "--per"}, "error: option '--per' needs a value"},
    {{"--market", "6/3/2017", "--limit", "5", "--per", "day"},
     "error: unknown field 'day' for --per with --market: one of " + kDayFields +
         " prev_close change gap"},
    {{"--list", "--limit", "1", "--per="},
     "error: unknown field '' for --per with --list: one of " + kListFields},
    {{"--highest", "AXR", "6/3/2017", "--limit", "1", "--per", "code"},
     "error: option '--limit' cuts" + kNoRows},
    // What the answers read: a window of the clock, a least volume, a list of stocks.
    {{"--between", "9:30..10:00", "--min-volume=100000", "--market", "6/3/2017"},
     "between=0930-1000 min-volume=100000.000000 --market 6/3/2017"},
    {{"--codes", "-", "--between=1:00 PM..24:00", "--list"}, "codes=- between=1300-2400 --list"},
    {{"--codes", "a", "--check", "--summary", "AXR"}, "codes=a --check --summary 'AXR'"},
    {{"--summary", "AXR", "--between", "10:00..10:00"},
     "error: invalid window '10:00..10:00' for --between: FROM is not before TO"},
    {{"--summary", "AXR", "--between", "24:00..24:00"},
     "error: invalid window '24:00..24:00' for --between: FROM is not before TO"},
    {{"--summary", "AXR", "--between", "13:00 AM..14:00"},
     "error: invalid window '13:00 AM..14:00' for --between: FROM..TO, each H:MM or H:MM:SS on "
     "the 24-hour clock or with AM or PM"},
    {{"--summary", "AXR", "--min-volume", "-1"},
     "error: invalid share count '-1' for --min-volume: a number from 0 up"},
    {{"--summary", "AXR", "--min-volume", "nan"},
     "error: invalid share count 'nan' for --min-volume: a number from 0 up"},
    {{"--check", "--between", "9:30..10:00"},
     "error: option '--between' does not go with --check, which tells about the files and all "
     "their trades"},
    {{"--min-volume", "1"},
     "error: option '--min-volume' chooses the trades of the answers asked for, not of the menu"},
    {{"--codes", "a"}, "error: option '--codes' chooses the stocks of --market, --list or --check"},
    {{"--codes", "a", "--list", "AXR"},
     "error: option '--codes' chooses the stocks of --market, --list or --check"},
    {{"--codes=", "--list"}, "error: option '--codes' needs a file name"},
    // The part of the market a run answers about.
    {{"--shard", "2/3", "--list"}, "shard=2/3 --list"},
    {{"--shard=1/1", "--summary", "AXR"}, "shard=1/1 --summary 'AXR'"},
    {{"--shard", "3/2", "--list"}, kBadShard("3/2")},
    {{"--shard", "0/2", "--list"}, kBadShard("0/2")},
    {{"--shard", "1/0", "--list"}, kBadShard("1/0")},
    {{"--shard", "1/2/3", "--list"}, kBadShard("1/2/3")},
    {{"--shard", "+1/2", "--list"}, kBadShard("+1/2")},
    {{"--shard", "1", "--list"}, kBadShard("1")},
    {{"--market", "6/3/2017", "--shard", "2/3", "--partial"},
     "shard=2/3 partial --market 6/3/2017"},
    {{"--market", "6/3/2017", "--merge", "a", "--merge=-"}, "merge=a,- --market 6/3/2017"},
    {{"--summary", "AXR", "--partial"}, kNotInShards("--partial' writes the rows of")},
    {{"--partial"}, kNotInShards("--partial' writes the rows of")},
    {{"--merge", "-"}, kNotInShards("--merge' gives")},
    {{"--market", "6/3/2017", "--highest", "AXR", "6/3/2017", "--merge", "-"},
     kNotInShards("--merge' gives")},
    {{"--market", "6/3/2017", "--shard", "1/2", "--merge", "-"},
     "error: options '--shard' and '--merge' do not go together"},
    {{"--market", "6/3/2017", "--partial", "--merge", "-"},
     "error: options '--partial' and '--merge' do not go together"},
    {{"--market", "6/3/2017", "--merge="}, "error: option '--merge' needs a file name"},
    // The first thing wrong is the one told.
    {{"--format", "ndjson", "--format", "xml", "--list"},
     "error: invalid format 'xml' for --format: text, csv, tsv, json or ndjson"},
    {{"--format", "xml", "--frob"},
     "error: invalid format 'xml' for --format: text, csv, tsv, json or ndjson"},
    {{"--memory", "1M", "--check", "stray"}, "error: unexpected argument 'stray'"},
    {{"--sort", "z", "--memory", "1M"}, kMemoryUnbound},
    {{"--memory", "1M", "--lazy", "--full"},
     "error: options '--full' and '--lazy' do not go together"},
    {{"--limit", "3", "--sort", "zz", "--list"},
     "error: unknown field 'zz' for --sort with --list: one of " + kListFields},
};

// Parsing runs getopt_long afresh each time, so every row also shows that the rows before it
// leave nothing behind.
TEST(CommandLine, ReadsEachLineIntoItsSettingsAndAnswersOrTellsItsOneFault) {
  for (const Case& c : kCases) {
    std::string words;
    for (const std::string& word : c.words) words += " '" + word + "'";
    EXPECT_EQ(parsed(c.words), c.parsed) << "stockmarket" << words;
  }
}

// A wrong line ends the run before anything is loaded: status 2, the message and the hint on
// standard error, nothing on standard output.
TEST(CommandLine, AWrongLineEndsTheRunWithStatusTwoAndItsMessage) {
  const std::string prefix = "error: ";
  for (const Case& c : kCases) {
    if (c.parsed.compare(0, prefix.size(), prefix) != 0) continue;
    std::ostringstream out;
    std::ostringstream errors;
    std::streambuf* const standardOutput = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const standardError = std::cerr.rdbuf(errors.rdbuf());
    Arguments arguments(c.words);
    const int status = runProgram(arguments.argc(), arguments.argv());
    std::cout.rdbuf(standardOutput);
    std::cerr.rdbuf(standardError);
    EXPECT_EQ(status, 2) << c.parsed;
    EXPECT_EQ(out.str(), "") << c.parsed;
    EXPECT_EQ(errors.str(),
              "stockmarket: " + c.parsed.substr(prefix.size()) + "\nTry 'stockmarket --help'.\n");
  }
}

}  // namespace
