#include "app/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "answer/bars.h"
#include "app/trade_choice.h"
#include "model/numeric_text.h"

namespace {

// What is wrong with the command line, for the user; nothing when all is well.
using Problem = std::optional<std::string>;

// The words of the command line as getopt_long reads them: the option it has just read, its
// value, and the words after it, which the readers of an answer's words take from getopt's own
// position (optind) on, so that getopt goes on after them.
class Words {
 public:
  Words(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // Marks the position of the next option, before getopt_long reads it.
  void startOption() { start_ = optind == 0 ? 1 : optind; }
  // The word the option was read from: "--every=5m", "-j".
  const char* optionWord() const { return argv_[start_]; }
  // True iff the user wrote the option in its long form, for the messages.
  bool longForm() const {
    return start_ < argc_ && argv_[start_][0] == '-' && argv_[start_][1] == '-';
  }
  // The option's own value (getopt's optarg); nullptr when it has none.
  const char* value() const { return optarg; }
  // The next word without taking it; nullptr at the end.
  const char* next() const { return optind < argc_ ? argv_[optind] : nullptr; }
  // Takes the next word, whatever it is; nullptr at the end.
  const char* take() { return optind < argc_ ? argv_[optind++] : nullptr; }
  // Takes the next word if it is not an option ("" counts, so --list "" asks for the code "");
  // nullptr else.
  const char* takeUnlessOption() {
    return next() != nullptr && next()[0] != '-' ? take() : nullptr;
  }

 private:
  int argc_;
  char** argv_;
  int start_ = 1;
};

// Reads an option's value into `line`; `name` is the option as the user wrote it ("-j" or
// "--threads"), for the messages.
using Apply = Problem (*)(const char* value, const std::string& name, CommandLine& line);

template <bool CommandLine::*flag, bool set>
Problem setFlag(const char*, const std::string&, CommandLine& line) {
  line.*flag = set;
  return std::nullopt;
}

Problem readThreads(const char* value, const std::string& name, CommandLine& line) {
  const std::optional<std::int32_t> count = leadingIntInRange(value);
  if (!count || !isWholeInt(value) || *count < 1) {
    return "invalid thread count '" + std::string(value) + "' for " + name +
           ": a whole number from 1 up";
  }
  line.load.threads = static_cast<unsigned>(*count);
  return std::nullopt;
}

Problem folderNameProblem(const char* value, const std::string& name) {
  if (value[0] != '\0') return std::nullopt;
  return "option '" + name + "' needs a folder name";
}

Problem readDataFolder(const char* value, const std::string& name, CommandLine& line) {
  if (Problem problem = folderNameProblem(value, name)) return problem;
  line.load.folder = value;
  return std::nullopt;
}

Problem readOutputFolder(const char* value, const std::string& name, CommandLine& line) {
  if (Problem problem = folderNameProblem(value, name)) return problem;
  line.outputFolder = value;
  line.outputFolderGiven = true;
  return std::nullopt;
}

// The power of 1024 that a size's last letter names: K, M or G, in either case; 0 for none.
unsigned sizeShift(char unit) {
  const std::size_t letter = std::string_view("KkMmGg").find(unit);
  return letter == std::string_view::npos ? 0 : 10 * static_cast<unsigned>(letter / 2 + 1);
}

// A size such as "64M": a whole number, optionally followed by K, M or G.
std::optional<std::uint64_t> memorySize(std::string_view text) {
  const unsigned shift = text.empty() ? 0 : sizeShift(text.back());
  if (shift != 0) text.remove_suffix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // No room at all would hold no stock: every question would read its stock afresh.
  if (value == 0 || value > (std::uint64_t{1} << (63 - shift))) return std::nullopt;
  return value << shift;
}

Problem readMemory(const char* value, const std::string&, CommandLine& line) {
  line.memoryLimit = memorySize(value);
  if (line.memoryLimit) return std::nullopt;
  return "invalid memory size '" + std::string(value) +
         "' for --memory: a whole number of bytes, or of K, M or G, from 1 up";
}

Problem readFormat(const char* value, const std::string&, CommandLine& line) {
  const std::optional<Format> format = formatNamed(value);
  if (!format) {
    return "invalid format '" + std::string(value) +
           "' for --format: text, csv, tsv, json or ndjson";
  }
  line.format = *format;
  return std::nullopt;
}

// The keys of "+date,change": each field the largest first, or the smallest with "+"; they
// are checked against the answers once they are all read (orderOfRowsProblem).
Problem readSort(const char* value, const std::string&, CommandLine& line) {
  line.order.keys = RowOrder::keysFromText(value);
  return std::nullopt;
}

// A whole number of the text, from 0 up; nothing when it is not one or is too large.
std::optional<std::size_t> wholeNumber(const char* text) {
  std::size_t number = 0;
  const char* end = text + std::strlen(text);
  const auto [last, error] = std::from_chars(text, end, number);
  if (text == end || error != std::errc() || last != end) return std::nullopt;
  return number;
}

Problem readLimit(const char* value, const std::string&, CommandLine& line) {
  line.order.limit = wholeNumber(value);
  if (line.order.limit) return std::nullopt;
  return "invalid row count '" + std::string(value) + "' for --limit: a whole number from 0 up";
}

// The field is checked against the answers with the keys of --sort (orderOfRowsProblem).
Problem readPer(const char* value, const std::string&, CommandLine& line) {
  line.order.per = value;
  return std::nullopt;
}

Problem readAverage(const char* value, const std::string&, CommandLine& line) {
  const std::optional<std::size_t> days = wholeNumber(value);
  if (!days || *days == 0) {
    return "invalid day count '" + std::string(value) + "' for --average: a whole number from 1 up";
  }
  line.averageDays = *days;
  return std::nullopt;
}

Problem readShard(const char* value, const std::string&, CommandLine& line) {
  line.shard = Shard::fromText(value);
  if (line.shard) return std::nullopt;
  return "invalid shard '" + std::string(value) +
         "' for --shard: K/N, whole numbers with 1 <= K <= N, such as 2/8";
}

Problem readMerge(const char* value, const std::string&, CommandLine& line) {
  if (value[0] == '\0') return std::string("option '--merge' needs a file name");
  line.mergeFiles.emplace_back(value);
  return std::nullopt;
}

// True iff every answer of `line` is one about the whole market, which shards answer in parts.
bool answersInShards(const CommandLine& line) {
  return !line.questions.empty() &&
         std::all_of(line.questions.begin(), line.questions.end(), [](const Question& question) {
           return question.option->answer.sharded(question) != nullptr;
         });
}

const char kWholeMarketAnswers[] =
    "the answers about the whole market: --market, --list without a code, --check";

// A partial answer is the rows of a shard's part of the whole-market answers, for --merge.
Problem partialProblem(const CommandLine& line) {
  if (!line.partial) return std::nullopt;
  if (!line.mergeFiles.empty()) {
    return std::string("options '--partial' and '--merge' do not go together");
  }
  if (answersInShards(line)) return std::nullopt;
  return std::string("option '--partial' writes the rows of ") + kWholeMarketAnswers;
}

// A merge reads partial answers instead of a market: it answers about none of its own.
Problem mergeProblem(const CommandLine& line) {
  if (line.mergeFiles.empty()) return std::nullopt;
  if (line.shard) return std::string("options '--shard' and '--merge' do not go together");
  if (answersInShards(line)) return std::nullopt;
  return std::string("option '--merge' gives ") + kWholeMarketAnswers;
}

// The whole market loaded first and read a stock at a time are two ways of one run, not both.
Problem fullProblem(const CommandLine& line) {
  if (!line.full || !line.lazy) return std::nullopt;
  return std::string("options '--full' and '--lazy' do not go together");
}

// A limit that would bound nothing is more likely a slip than a wish.
Problem memoryProblem(const CommandLine& line) {
  if (!line.memoryLimit || line.readsLazily()) return std::nullopt;
  return std::string(
      "option '--memory' bounds the stocks read as they are asked for: with the answers (not "
      "--full), or with --lazy");
}

// Why --sort and --limit do not fit the answers asked for; nothing when they do.
Problem orderOfRowsProblem(const CommandLine& line) {
  return orderProblem(line.order, line.questions);
}

// Runs of equal values are cut to the count of --limit; without one there is nothing to cut.
Problem perProblem(const CommandLine& line) {
  if (!line.order.per || line.order.limit) return std::nullopt;
  return std::string(
      "option '--per' cuts each run of equal values to the rows of --limit: with --limit N");
}

// An option that sets how the program runs rather than asks for an answer.
struct SettingOption {
  const char* name;       // the long option, without its "--"
  char shortName;         // '\0' for none
  const char* valueName;  // as --help names its value, "DIR"; nullptr for an option without one
  const char* help;       // the --help text; a '\n' starts another line of it
  Apply apply;            // reads its value into the run's settings
  // Checks it against the whole command line once every option is read; nullptr when it needs
  // no check. The checks run in the order of the table.
  Problem (*check)(const CommandLine& line);
};

// In the order of --help, where the answers come before help and version.
const SettingOption kSettingOptions[] = {
    {"data", 'd', "DIR", "load the market from DIR (default: the current folder)", readDataFolder,
     nullptr},
    {"output-dir", 'o', "DIR",
     "write file answers into DIR (default: the current\nfolder); '-' writes them to standard "
     "output",
     readOutputFolder, nullptr},
    {"threads", 'j', "N", "load with N threads (default: one per core)", readThreads, nullptr},
    {"full", '\0', nullptr,
     "load the whole market before the answers, as the\nmenu does (by default they read only the "
     "stocks\nthey ask about)",
     setFlag<&CommandLine::full, true>, fullProblem},
    {"lazy", '\0', nullptr,
     "read a stock's files when it is first asked for,\nin the menu too (the answers' default)",
     setFlag<&CommandLine::lazy, true>, nullptr},
    {"memory", '\0', "SIZE",
     "keep the stocks read within SIZE bytes, unless\n--full (K, M or G; default: half the "
     "memory)",
     readMemory, memoryProblem},
    {"format", '\0', "FMT", "write answers as text (the default), csv, tsv,\njson or ndjson",
     readFormat, nullptr},
    {"no-header", '\0', nullptr, "leave the header row out of csv and tsv",
     setFlag<&CommandLine::header, false>, nullptr},
    {"sort", '\0', "[+]FIELD[,...]",
     "order the rows of every tabular answer by FIELD,\nany of its columns, the largest first (+: "
     "the\nsmallest); a FIELD after a comma orders ties",
     readSort, orderOfRowsProblem},
    {"limit", '\0', "N", "keep the first N rows of every tabular answer", readLimit, nullptr},
    {"per", '\0', "FIELD",
     "keep the first N rows of --limit in each run of\nrows equal in FIELD after the sort, not in "
     "the\nwhole answer: --sort +date,change --limit 5\n--per date gives each day's five best "
     "gainers",
     readPer, perProblem},
    {"ascii", '\0', nullptr,
     "draw plots in plain ASCII (the default where the\nlocale is not UTF-8)",
     setFlag<&CommandLine::ascii, true>, nullptr},
    {"average", '\0', "N",
     "draw the candles of charts and plots with the\n"
     "moving average of N days' closes (default 20)",
     readAverage, nullptr},
    {"codes", '\0', "FILE",
     "go through only the stocks FILE lists, one code a\nline, in --market, --list and --check "
     "('-':\nstandard input)",
     readCodesFile, tradeChoiceProblem},
    {"between", '\0', "FROM..TO",
     "read only the trades at clock times from FROM up\nto, not including, TO: 9:30..10:00, "
     "13:00..16:00,\n9:30 AM..10:00 AM (24:00 is the end of the day)",
     readClockWindow, nullptr},
    {"min-volume", '\0', "N", "read only the trades of at least N shares", readMinVolume, nullptr},
    {"shard", '\0', "K/N",
     "answer about the K-th of N parts of the market only:\nthe stocks at places K, K+N, K+2N... "
     "of\ncode_index.txt (from 1, a repeated code at its\nfirst place)",
     readShard, nullptr},
    {"partial", '\0', nullptr,
     "write the rows of the answers about the whole\nmarket (of --shard's part) as records for "
     "--merge,\nexact and in no order",
     setFlag<&CommandLine::partial, true>, partialProblem},
    {"merge", '\0', "FILE",
     "read no market but the records of --partial of\nshards 1 to N in FILE (again for more "
     "files; '-':\nstandard input) and give the answers they make,\nas one run over the whole "
     "market gives them",
     readMerge, mergeProblem},
    {"help", 'h', nullptr, "show this help and exit", setFlag<&CommandLine::help, true>, nullptr},
    {"version", 'V', nullptr, "show the version and exit", setFlag<&CommandLine::version, true>,
     nullptr},
};

// getopt's argument of a setting option.
int argumentOf(const SettingOption& setting) {
  return setting.valueName != nullptr ? required_argument : no_argument;
}

// Reads the words of an answer after its option into `question`.
using ReadWords = Problem (*)(Words& words, Question& question);

// How the words of one kind are read.
struct OperandKind {
  Operands operands;
  // getopt's argument of the option: its first word, when it has one, is the option's value.
  int argument;
  const char* missing;  // what the option needs when that word is missing; nullptr if never
  ReadWords read;
};

const OperandKind& kindOf(Operands operands);

// What an answer's option lacks when its words are missing.
std::string missingWords(const AnswerOption& answer) {
  const char* missing = kindOf(answer.operands).missing;
  assert(missing != nullptr);
  return "option '--" + std::string(answer.name) + "' needs " + missing;
}

// Reads a DATE, a calendar date or a span of them, into `question`.
Problem readDays(const char* word, Question& question) {
  if (!DateSpan::looksLikeSpan(word)) {
    const std::optional<Date> date = Date::fromCalendarText(word);
    if (!date) return "'" + std::string(word) + "' is not a date (day/month/year)";
    question.span = DateSpan::ofDay(*date);
    return std::nullopt;
  }
  const std::optional<DateSpan> span = DateSpan::fromText(word);
  if (!span) {
    return "'" + std::string(word) + "' is not a span of dates (FROM..TO, FROM.. or ..TO)";
  }
  if (!span->isOrdered()) {
    return "'" + std::string(word) + "' is not a span of dates: its first day is after its last";
  }
  question.span = *span;
  return std::nullopt;
}

Problem readNothing(Words&, Question&) { return std::nullopt; }

// An optional code is getopt's optional argument: --list=CODE takes any code, one that begins
// with '-' too, while --list CODE is read from the next word.
Problem readOptionalCode(Words& words, Question& question) {
  const char* code = words.value() != nullptr ? words.value() : words.takeUnlessOption();
  if (code != nullptr) question.code = code;
  return std::nullopt;
}

// The DATE, and "--by stock|day" or "--by=stock|day" when the word after it is one.
Problem readDate(Words& words, Question& question) {
  if (Problem problem = readDays(words.value(), question)) return problem;
  const std::string_view word = words.next() != nullptr ? words.next() : "";
  const char* by = nullptr;
  if (word.substr(0, 5) == "--by=") {
    by = words.take() + 5;
  } else if (word == "--by") {
    words.take();
    by = words.take();
    if (by == nullptr) return "option '--by' needs stock or day";
  } else {
    return std::nullopt;
  }
  const std::string_view grouping = by;
  if (grouping == "stock") {
    question.by = Question::Grouping::stock;
  } else if (grouping == "day") {
    question.by = Question::Grouping::day;
  } else {
    return "invalid value '" + std::string(grouping) + "' for --by: stock or day";
  }
  return std::nullopt;
}

// The DATE is the word after the code, whatever it is.
Problem readCodeAndDate(Words& words, Question& question) {
  const char* days = words.take();
  if (days == nullptr) return missingWords(*question.option);
  question.code = words.value();
  return readDays(days, question);
}

Problem readCodeAndOptionalDate(Words& words, Question& question) {
  question.code = words.value();
  const char* days = words.takeUnlessOption();
  return days != nullptr ? readDays(days, question) : std::nullopt;
}

// The WIDTH of "--every WIDTH" or "--every=WIDTH" when the word after the DATE is one, taken
// with it; nullptr when it is neither, or when --every ends the line (told in `problem`).
const char* takeBarWidth(Words& words, Problem& problem) {
  const std::string_view word = words.next() != nullptr ? words.next() : "";
  if (word.substr(0, 8) == "--every=") return words.take() + 8;
  if (word != "--every") return nullptr;
  words.take();
  const char* width = words.take();
  if (width == nullptr) problem = "option '--every' needs a width";
  return width;
}

// The optional "--every WIDTH" after the DATE.
Problem readBarWidth(Words& words, Question& question) {
  Problem problem;
  const char* width = takeBarWidth(words, problem);
  if (width == nullptr) return problem;
  const std::optional<std::int32_t> seconds = barWidthFromText(width);
  if (!seconds) {
    return "invalid width '" + std::string(width) +
           "' for --every: a whole number of s, m, h or d, from 1s to 1d";
  }
  question.barWidth = *seconds;
  question.barsAsked = true;
  return std::nullopt;
}

Problem readCodeDateAndWidth(Words& words, Question& question) {
  if (Problem problem = readCodeAndDate(words, question)) return problem;
  return readBarWidth(words, question);
}

// The DATE, then "--by stock|day" or "--every WIDTH": rows of totals or bars, not both.
Problem readDateAndWidth(Words& words, Question& question) {
  if (Problem problem = readDate(words, question)) return problem;
  if (Problem problem = readBarWidth(words, question)) return problem;
  if (question.barsAsked && question.by != Question::Grouping::stockDay) {
    return std::string("options '--by' and '--every' of --market do not go together");
  }
  return std::nullopt;
}

const OperandKind kOperandKinds[] = {
    {Operands::none, no_argument, nullptr, readNothing},
    {Operands::optionalCode, optional_argument, nullptr, readOptionalCode},
    {Operands::codeAndDate, required_argument, "a stock code and a date", readCodeAndDate},
    {Operands::codeAndOptionalDate, required_argument, "a stock code", readCodeAndOptionalDate},
    {Operands::dateAndWidth, required_argument, "a date", readDateAndWidth},
    {Operands::codeDateAndWidth, required_argument, "a stock code and a date",
     readCodeDateAndWidth},
};

const OperandKind& kindOf(Operands operands) {
  const OperandKind* kind =
      std::find_if(std::begin(kOperandKinds), std::end(kOperandKinds),
                   [operands](const OperandKind& row) { return row.operands == operands; });
  assert(kind != std::end(kOperandKinds));
  return *kind;
}

// The value getopt_long returns for an option: a setting's short name, or its row from
// kFirstSetting on when it has none; an answer's row from kFirstAnswer on.
constexpr int kFirstSetting = 256;
constexpr int kFirstAnswer = 512;
constexpr std::size_t kSettingCount = sizeof kSettingOptions / sizeof kSettingOptions[0];

int valueOf(std::size_t settingRow) {
  const char shortName = kSettingOptions[settingRow].shortName;
  return shortName != '\0' ? shortName : kFirstSetting + static_cast<int>(settingRow);
}

std::vector<option> longOptions() {
  std::vector<option> options;
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    const SettingOption& setting = kSettingOptions[i];
    options.push_back({setting.name, argumentOf(setting), nullptr, valueOf(i)});
  }
  for (std::size_t i = 0; i < kAnswerOptionCount; ++i) {
    options.push_back({kAnswerOptions[i].name, kindOf(kAnswerOptions[i].operands).argument, nullptr,
                       kFirstAnswer + static_cast<int>(i)});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// "+": options end at the first word that is not one, so the words after a stock code are
// never taken for options; ":": a missing value is told apart from an unknown option. Then
// each short name, with ':' when it takes a value.
std::string shortOptions() {
  std::string text = "+:";
  for (const SettingOption& setting : kSettingOptions) {
    if (setting.shortName == '\0') continue;
    text += setting.shortName;
    if (setting.valueName != nullptr) text += ':';
  }
  return text;
}

const AnswerOption* answerOf(int value) {
  if (value < kFirstAnswer || value >= kFirstAnswer + static_cast<int>(kAnswerOptionCount)) {
    return nullptr;
  }
  return &kAnswerOptions[value - kFirstAnswer];
}

const SettingOption* settingOf(int value) {
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    if (valueOf(i) == value) return &kSettingOptions[i];
  }
  return nullptr;
}

// The option as the user would write it, for messages: "-d" or "--data".
std::string nameOf(int value, bool longForm) {
  if (const AnswerOption* answer = answerOf(value)) return std::string("--") + answer->name;
  const SettingOption* setting = settingOf(value);
  if (setting == nullptr) return "?";
  if (longForm || setting->shortName == '\0') return std::string("--") + setting->name;
  return std::string("-") + setting->shortName;
}

Problem readAnswer(const AnswerOption& answer, Words& words, std::vector<Question>& questions) {
  Question question{&answer, std::nullopt, DateSpan{}};
  if (Problem problem = kindOf(answer.operands).read(words, question)) return problem;
  questions.push_back(std::move(question));
  return std::nullopt;
}

// What getopt_long's ':' means: the option `optopt` lacks its value.
std::string missingValue(const Words& words) {
  if (const AnswerOption* answer = answerOf(optopt)) return missingWords(*answer);
  return "option '" + nameOf(optopt, words.longForm()) + "' needs a value";
}

// What getopt_long's '?' means: an option given a value it does not take, or one unknown.
std::string unknownOption(const Words& words) {
  if (optopt >= kFirstSetting) return "option '" + nameOf(optopt, true) + "' takes no value";
  if (optopt != 0) return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  // --every is read with the words of --bars and --market, so anywhere else it is out of place.
  const std::string_view word = words.optionWord();
  if (word == "--every" || word.substr(0, 8) == "--every=") {
    return "option '--every' comes right after the DATE of --bars CODE DATE or --market DATE, once";
  }
  // --by likewise with the words of --market.
  if (word == "--by" || word.substr(0, 5) == "--by=") {
    return "option '--by' comes right after the DATE of --market DATE, once";
  }
  return "unknown option '" + std::string(word) + "'";
}

// Reads the option getopt_long returned as `choice`, with its value and words, into `line`.
Problem readOption(int choice, Words& words, CommandLine& line) {
  if (const AnswerOption* answer = answerOf(choice)) {
    return readAnswer(*answer, words, line.questions);
  }
  if (const SettingOption* setting = settingOf(choice)) {
    return setting->apply(words.value(), nameOf(choice, words.longForm()), line);
  }
  return choice == ':' ? missingValue(words) : unknownOption(words);
}

// The checks of the settings against the whole command line, in the order of the table.
Problem settingsProblem(const CommandLine& line) {
  for (const SettingOption& setting : kSettingOptions) {
    if (setting.check == nullptr) continue;
    if (Problem problem = setting.check(line)) return problem;
  }
  return std::nullopt;
}

ParsedCommandLine failure(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  const std::vector<option> options = longOptions();
  const std::string shortNames = shortOptions();
  Words words(argc, argv);
  opterr = 0;  // the messages are the program's own
  optind = 0;  // 0 rather than 1 makes glibc start afresh, so parsing can be repeated
  for (;;) {
    words.startOption();
    const int choice = getopt_long(argc, argv, shortNames.c_str(), options.data(), nullptr);
    if (choice == -1) break;
    if (Problem problem = readOption(choice, words, line)) return failure(std::move(*problem));
  }
  if (optind < argc) return failure("unexpected argument '" + std::string(argv[optind]) + "'");
  if (Problem problem = settingsProblem(line)) return failure(std::move(*problem));
  return {std::move(line), ""};
}

namespace {

// One entry of --help: the usage in a column of its own, the help beside it.
void appendHelpEntry(std::string& text, const std::string& usage, const char* help) {
  constexpr std::size_t kHelpColumn = 26;
  std::string entry = "  " + usage;
  // A usage too wide for its column puts its help on the next line, as GNU tools do.
  entry += entry.size() < kHelpColumn ? std::string(kHelpColumn - entry.size(), ' ')
                                      : "\n" + std::string(kHelpColumn, ' ');
  for (const char* c = help; *c != '\0'; ++c) {
    entry += *c;
    if (*c == '\n') entry += std::string(kHelpColumn, ' ');
  }
  text += entry + '\n';
}

// How --help shows an option and its value: "-d, --data DIR", "    --lazy".
std::string usageOf(const SettingOption& setting) {
  std::string usage =
      setting.shortName != '\0' ? std::string("-") + setting.shortName + ", " : "    ";
  usage += std::string("--") + setting.name;
  if (setting.valueName != nullptr) usage += std::string(" ") + setting.valueName;
  return usage;
}

// How --help shows an answer's option and its words: "    --highest CODE DATE".
std::string usageOf(const AnswerOption& answer) {
  std::string usage = std::string("    --") + answer.name;
  if (answer.operandsHelp[0] != '\0') usage += std::string(" ") + answer.operandsHelp;
  return usage;
}

// The entries of --help, one an option.
std::string optionsHelp() {
  std::string text;
  for (const SettingOption& setting : kSettingOptions) {
    if (setting.shortName == 'h') {  // the answers come before help and version
      for (std::size_t i = 0; i < kAnswerOptionCount; ++i) {
        appendHelpEntry(text, usageOf(kAnswerOptions[i]), kAnswerOptions[i].help);
      }
    }
    appendHelpEntry(text, usageOf(setting), setting.help);
  }
  return text;
}

}  // namespace

std::string usageText() {
  std::string text =
      "Usage: stockmarket [OPTION]...\n"
      "Load a stock exchange's trade files and answer, for one stock on one date, the\n"
      "highest price, the lowest price and a price change report; on the command line\n"
      "also over spans of days, with summaries, bars and charts of a stock or of the\n"
      "whole market. Without options it shows a menu and reads the answers to its\n"
      "prompts from standard input.\n"
      "\n";
  text += optionsHelp();
  text +=
      "\n"
      "The answers may be given several times; they run in the order given, reading\n"
      "only the stocks they ask about (--full: after one load of the whole market),\n"
      "and no menu is shown. DATE is day/month/year, such as 6/3/2017, or a\n"
      "span of days FROM..TO, FROM.. or ..TO, such as 6/3/2017..10/3/2017. In csv and\n"
      "tsv the answers written to standard output are one table under one header, so\n"
      "they must have the same columns.\n"
      "\n"
      "Exit status (of the answers above; the menu always ends with 0): 0 when every\n"
      "answer was given; 1 when a stock code was unknown, a file could not be written,\n"
      "--check found something, or the program failed; 2 for a wrong command line.\n";
  return text;
}
