#include "app/command_line.h"

#include <getopt.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "answer/bars.h"
#include "model/numeric_text.h"

namespace {

// The options that set how the program runs rather than ask for an answer. getopt_long's table
// is these, then one row per one-shot answer with the value kFirstAnswer + its row.
enum Value {
  kFormat = 256,
  kNoHeader,
  kAscii,
  kLazy,
  kMemory,
  kSort,
  kLimit,
  kAverage,
  kFirstAnswer = 512
};

struct SettingOption {
  option entry;
  const char* usage;  // as --help shows it
  const char* help;   // a '\n' starts another line
};

const SettingOption kSettingOptions[] = {
    {{"data", required_argument, nullptr, 'd'},
     "-d, --data DIR",
     "load the market from DIR (default: the current folder)"},
    {{"output-dir", required_argument, nullptr, 'o'},
     "-o, --output-dir DIR",
     "write file answers into DIR (default: the current\nfolder); '-' writes them to standard "
     "output"},
    {{"threads", required_argument, nullptr, 'j'},
     "-j, --threads N",
     "load with N threads (default: one per core)"},
    {{"lazy", no_argument, nullptr, kLazy},
     "    --lazy",
     "read a stock's files when it is first asked for,\nnot the whole market at start"},
    {{"memory", required_argument, nullptr, kMemory},
     "    --memory SIZE",
     "with --lazy, keep stocks read within SIZE bytes\n(K, M or G; default: half the memory)"},
    {{"format", required_argument, nullptr, kFormat},
     "    --format FMT",
     "write answers as text (the default), csv, tsv,\njson or ndjson"},
    {{"no-header", no_argument, nullptr, kNoHeader},
     "    --no-header",
     "leave the header row out of csv and tsv"},
    {{"sort", required_argument, nullptr, kSort},
     "    --sort [+]FIELD[,...]",
     "order the rows of every tabular answer by FIELD,\nany of its columns, the largest first (+: "
     "the\nsmallest); a FIELD after a comma orders ties"},
    {{"limit", required_argument, nullptr, kLimit},
     "    --limit N",
     "keep the first N rows of every tabular answer"},
    {{"ascii", no_argument, nullptr, kAscii},
     "    --ascii",
     "draw plots in plain ASCII (the default where the\nlocale is not UTF-8)"},
    {{"average", required_argument, nullptr, kAverage},
     "    --average N",
     "draw the candles of charts and plots with the\nmoving average of N days' closes (default "
     "20)"},
    {{"help", no_argument, nullptr, 'h'}, "-h, --help", "show this help and exit"},
    {{"version", no_argument, nullptr, 'V'}, "-V, --version", "show the version and exit"},
};

// "+": options end at the first word that is not one, so the words after a stock code are
// never taken for options; ":": a missing value is told apart from an unknown option.
const char kShortOptions[] = "+:hVj:d:o:";

std::vector<option> longOptions() {
  std::vector<option> options;
  for (const SettingOption& setting : kSettingOptions) options.push_back(setting.entry);
  for (std::size_t i = 0; i < kAnswerOptionCount; ++i) {
    const Operands operands = kAnswerOptions[i].operands;
    // An optional code is getopt's optional argument: --list=CODE takes any code, one that
    // begins with '-' too, while --list CODE is read here from the next word.
    const int argument = operands == Operands::none           ? no_argument
                         : operands == Operands::optionalCode ? optional_argument
                                                              : required_argument;
    options.push_back(
        {kAnswerOptions[i].name, argument, nullptr, kFirstAnswer + static_cast<int>(i)});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

const AnswerOption* answerOf(int value) {
  if (value < kFirstAnswer || value >= kFirstAnswer + static_cast<int>(kAnswerOptionCount)) {
    return nullptr;
  }
  return &kAnswerOptions[value - kFirstAnswer];
}

// The option as the user would write it, for messages: "-d" or "--data".
std::string nameOf(int value, bool longForm) {
  if (const AnswerOption* answer = answerOf(value)) return std::string("--") + answer->name;
  for (const SettingOption& setting : kSettingOptions) {
    if (setting.entry.val == value) {
      if (longForm || value >= 256) return std::string("--") + setting.entry.name;
      return std::string("-") + static_cast<char>(value);
    }
  }
  return "?";
}

ParsedCommandLine failure(std::string error) { return {std::nullopt, std::move(error)}; }

std::optional<unsigned> threadCount(const char* text) {
  const std::optional<std::int32_t> count = leadingIntInRange(text);
  if (!count || !isWholeInt(text) || *count < 1) return std::nullopt;
  return static_cast<unsigned>(*count);
}

// A size such as "64M": a whole number, optionally followed by K, M or G (powers of 1024).
std::optional<std::uint64_t> memorySize(std::string_view text) {
  std::uint64_t shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
      default:
        break;
    }
  }
  if (shift != 0) text.remove_suffix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // No room at all would hold no stock: every question would read its stock afresh.
  if (value == 0 || value > (std::uint64_t{1} << (63 - shift))) return std::nullopt;
  return value << shift;
}

std::string notADate(const std::string& text) {
  return "'" + text + "' is not a date (day/month/year)";
}

// What an answer's option lacks when its words are missing.
std::string missingWords(const AnswerOption& answer) {
  const char* needs = "' needs a stock code";
  if (answer.operands == Operands::codeAndDate || answer.operands == Operands::codeDateAndWidth) {
    needs = "' needs a stock code and a date";
  } else if (answer.operands == Operands::date) {
    needs = "' needs a date";
  }
  return "option '--" + std::string(answer.name) + needs;
}

// Reads a DATE operand, a calendar date or a span of them, into `question`; the error text when
// it is neither.
std::optional<std::string> readDays(const char* word, Question& question) {
  if (!DateSpan::looksLikeSpan(word)) {
    const std::optional<Date> date = Date::fromCalendarText(word);
    if (!date) return notADate(word);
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

// Reads "--every WIDTH" or "--every=WIDTH" after the words of --bars, when it is there.
std::optional<std::string> readBarWidth(int argc, char** argv, Question& question) {
  if (optind >= argc) return std::nullopt;
  const std::string_view word = argv[optind];
  std::string_view width;
  if (word == "--every") {
    if (optind + 1 >= argc) return std::string("option '--every' needs a width");
    width = argv[optind + 1];
    optind += 2;
  } else if (word.substr(0, 8) == "--every=") {
    width = word.substr(8);
    ++optind;
  } else {
    return std::nullopt;
  }
  const std::optional<std::int32_t> seconds = barWidthFromText(width);
  if (!seconds) {
    return "invalid width '" + std::string(width) +
           "' for --every: a whole number of s, m, h or d, from 1s to 1d";
  }
  question.barWidth = *seconds;
  return std::nullopt;
}

// Reads the words of a one-shot answer after its option; the error text when they are wrong.
std::optional<std::string> readOperands(const AnswerOption& answer, int argc, char** argv,
                                        std::vector<Question>& questions) {
  Question question{&answer, std::nullopt, DateSpan{}};
  // A following word that is not an option; "" counts, so --list "" asks for the code "".
  const auto nextWord = [&]() -> const char* {
    return optind < argc && argv[optind][0] != '-' ? argv[optind] : nullptr;
  };
  std::optional<std::string> error;
  switch (answer.operands) {
    case Operands::none:
      break;
    case Operands::optionalCode:
      if (optarg != nullptr) {
        question.code = optarg;
      } else if (nextWord() != nullptr) {
        question.code = argv[optind++];
      }
      break;
    case Operands::date:
      error = readDays(optarg, question);
      break;
    case Operands::codeAndDate:
    case Operands::codeDateAndWidth:
      if (optind >= argc) return missingWords(answer);
      question.code = optarg;
      error = readDays(argv[optind++], question);
      if (!error && answer.operands == Operands::codeDateAndWidth) {
        error = readBarWidth(argc, argv, question);
      }
      break;
    case Operands::codeAndOptionalDate:
      question.code = optarg;
      if (const char* word = nextWord()) {
        error = readDays(word, question);
        ++optind;
      }
      break;
  }
  if (error) return error;
  questions.push_back(std::move(question));
  return std::nullopt;
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  const std::vector<option> options = longOptions();
  opterr = 0;  // the messages are the program's own
  optind = 0;  // 0 rather than 1 makes glibc start afresh, so parsing can be repeated
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
    const int choice = getopt_long(argc, argv, kShortOptions, options.data(), nullptr);
    if (choice == -1) break;
    // Whether the user wrote the option in its long form, for the messages.
    const bool longForm = previous < argc && argv[previous][0] == '-' && argv[previous][1] == '-';
    if (const AnswerOption* answer = answerOf(choice)) {
      if (std::optional<std::string> error = readOperands(*answer, argc, argv, line.questions)) {
        return failure(std::move(*error));
      }
      continue;
    }
    switch (choice) {
      case 'h':
        line.help = true;
        break;
      case 'V':
        line.version = true;
        break;
      case 'j': {
        const std::optional<unsigned> threads = threadCount(optarg);
        if (!threads) {
          return failure("invalid thread count '" + std::string(optarg) + "' for " +
                         nameOf('j', longForm) + ": a whole number from 1 up");
        }
        line.load.threads = *threads;
        break;
      }
      case 'd':
      case 'o':
        if (optarg[0] == '\0') {
          return failure("option '" + nameOf(choice, longForm) + "' needs a folder name");
        }
        if (choice == 'd') {
          line.load.folder = optarg;
        } else {
          line.outputFolder = optarg;
          line.outputFolderGiven = true;
        }
        break;
      case kNoHeader:
        line.header = false;
        break;
      case kAscii:
        line.ascii = true;
        break;
      case kLazy:
        line.lazy = true;
        break;
      case kMemory: {
        line.memoryLimit = memorySize(optarg);
        if (!line.memoryLimit) {
          return failure("invalid memory size '" + std::string(optarg) +
                         "' for --memory: a whole number of bytes, or of K, M or G, from 1 up");
        }
        break;
      }
      case kSort:
        line.order.keys = RowOrder::keysFromText(optarg);
        break;
      case kLimit: {
        std::size_t limit = 0;
        const char* end = optarg + std::strlen(optarg);
        const auto [last, error] = std::from_chars(optarg, end, limit);
        if (optarg == end || error != std::errc() || last != end) {
          return failure("invalid row count '" + std::string(optarg) +
                         "' for --limit: a whole number from 0 up");
        }
        line.order.limit = limit;
        break;
      }
      case kAverage: {
        std::size_t days = 0;
        const char* end = optarg + std::strlen(optarg);
        const auto [last, error] = std::from_chars(optarg, end, days);
        if (optarg == end || error != std::errc() || last != end || days == 0) {
          return failure("invalid day count '" + std::string(optarg) +
                         "' for --average: a whole number from 1 up");
        }
        line.averageDays = days;
        break;
      }
      case kFormat: {
        const std::optional<Format> format = formatNamed(optarg);
        if (!format) {
          return failure("invalid format '" + std::string(optarg) +
                         "' for --format: text, csv, tsv, json or ndjson");
        }
        line.format = *format;
        break;
      }
      case ':':
        if (const AnswerOption* answer = answerOf(optopt)) return failure(missingWords(*answer));
        return failure("option '" + nameOf(optopt, longForm) + "' needs a value");
      default:
        if (optopt >= 256) return failure("option '" + nameOf(optopt, true) + "' takes no value");
        if (optopt != 0) {
          return failure(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        }
        // --every is read with the words of --bars, so anywhere else it is out of place.
        if (std::string_view word = argv[previous];
            word == "--every" || word.substr(0, 8) == "--every=") {
          return failure("option '--every' comes right after the DATE of --bars CODE DATE, once");
        }
        return failure("unknown option '" + std::string(argv[previous]) + "'");
    }
  }
  if (optind < argc) return failure("unexpected argument '" + std::string(argv[optind]) + "'");
  // A limit that would bound nothing is more likely a forgotten --lazy than a wish.
  if (line.memoryLimit && !line.lazy) return failure("option '--memory' works with --lazy only");
  if (std::optional<std::string> problem = orderProblem(line.order, line.questions)) {
    return failure(std::move(*problem));
  }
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
  for (const SettingOption& setting : kSettingOptions) {
    if (setting.entry.val == 'h') {  // the answers come before help and version
      for (std::size_t i = 0; i < kAnswerOptionCount; ++i) {
        const AnswerOption& answer = kAnswerOptions[i];
        std::string usage = std::string("    --") + answer.name;
        if (answer.operandsHelp[0] != '\0') usage += std::string(" ") + answer.operandsHelp;
        appendHelpEntry(text, usage, answer.help);
      }
    }
    appendHelpEntry(text, setting.usage, setting.help);
  }
  text +=
      "\n"
      "The answers may be given several times; they run in the order given, after one\n"
      "load, and no menu is shown. DATE is day/month/year, such as 6/3/2017, or a\n"
      "span of days FROM..TO, FROM.. or ..TO, such as 6/3/2017..10/3/2017. In csv and\n"
      "tsv the answers written to standard output are one table under one header, so\n"
      "they must have the same columns.\n"
      "\n"
      "Exit status (of the answers above; the menu always ends with 0): 0 when every\n"
      "answer was given; 1 when a stock code was unknown, a file could not be written,\n"
      "--check found something, or the program failed; 2 for a wrong command line.\n";
  return text;
}
