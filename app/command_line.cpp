#include "app/command_line.h"

#include <getopt.h>

#include <cstdint>

#include "model/numeric_text.h"

namespace {

enum LongOnly { kHighest = 256, kLowest, kReport, kList, kCheck };

const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"threads", required_argument, nullptr, 'j'},
    {"data", required_argument, nullptr, 'd'},
    {"output-dir", required_argument, nullptr, 'o'},
    {"highest", required_argument, nullptr, kHighest},
    {"lowest", required_argument, nullptr, kLowest},
    {"report", required_argument, nullptr, kReport},
    {"list", no_argument, nullptr, kList},
    {"check", no_argument, nullptr, kCheck},
    {nullptr, 0, nullptr, 0},
};
// "+": options end at the first word that is not one, so the words after a stock code are
// never taken for options; ":": a missing value is told apart from an unknown option.
const char kShortOptions[] = "+:hVj:d:o:";

// The option as the user would write it, for messages: "-d" or "--data".
std::string nameOf(int value, bool longForm) {
  for (const option& entry : kOptions) {
    if (entry.name != nullptr && entry.val == value) {
      if (longForm || value >= 256) return std::string("--") + entry.name;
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

}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  opterr = 0;  // the messages are the program's own
  optind = 0;  // 0 rather than 1 makes glibc start afresh, so parsing can be repeated
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
    const int choice = getopt_long(argc, argv, kShortOptions, kOptions, nullptr);
    if (choice == -1) break;
    // Whether the user wrote the option in its long form, for the messages.
    const bool longForm = previous < argc && argv[previous][0] == '-' && argv[previous][1] == '-';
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
        line.load.folder = optarg;
        break;
      case 'o':
        line.outputFolder = optarg;
        break;
      case kHighest:
      case kLowest:
      case kReport: {
        if (optind >= argc) {
          return failure("option '" + nameOf(choice, true) + "' needs a stock code and a date");
        }
        const OneShot::Kind kind = choice == kHighest  ? OneShot::Kind::highest
                                   : choice == kLowest ? OneShot::Kind::lowest
                                                       : OneShot::Kind::report;
        line.oneShots.push_back({kind, optarg, argv[optind++]});
        break;
      }
      case kList: {
        // An optional stock code as the next word, so "--list ABC" reads as it looks.
        std::string code;
        if (optind < argc && argv[optind][0] != '-') code = argv[optind++];
        line.oneShots.push_back({OneShot::Kind::list, code, ""});
        break;
      }
      case kCheck:
        line.oneShots.push_back({OneShot::Kind::check, "", ""});
        break;
      case ':':
        if (optopt == kHighest || optopt == kLowest || optopt == kReport) {
          return failure("option '" + nameOf(optopt, true) + "' needs a stock code and a date");
        }
        return failure("option '" + nameOf(optopt, longForm) + "' needs a value");
      default:
        if (optopt >= 256) return failure("option '" + nameOf(optopt, true) + "' takes no value");
        if (optopt != 0) {
          return failure(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        }
        return failure("unknown option '" + std::string(argv[previous]) + "'");
    }
  }
  if (optind < argc) return failure("unexpected argument '" + std::string(argv[optind]) + "'");
  return {std::move(line), ""};
}

std::string usageText() {
  return "Usage: stockmarket [OPTION]...\n"
         "Load a stock exchange's trade files and answer, for one stock on one date, the\n"
         "highest price, the lowest price and a price change report. Without options it\n"
         "shows a menu and reads the answers to its prompts from standard input.\n"
         "\n"
         "  -d, --data DIR          load the market from DIR (default: the current folder)\n"
         "  -o, --output-dir DIR    write price change reports into DIR (default: the\n"
         "                          current folder); '-' writes them to standard output\n"
         "  -j, --threads N         load with N threads (default: one per core)\n"
         "      --highest CODE DATE print the highest price of CODE on DATE and its times\n"
         "      --lowest CODE DATE  print the lowest price of CODE on DATE and its times\n"
         "      --report CODE DATE  write the price change report of CODE on DATE\n"
         "      --list [CODE]       list the stocks, or the trading days of CODE\n"
         "      --check             tell what was loaded, skipped or read unclearly\n"
         "  -h, --help              show this help and exit\n"
         "  -V, --version           show the version and exit\n"
         "\n"
         "--highest, --lowest, --report and --list may be given several times; they run in\n"
         "the order given, after one load, and no menu is shown. DATE is day/month/year.\n"
         "\n"
         "Exit status: 0 when every answer was given; 1 when a stock code was unknown, a\n"
         "report could not be written, --check found something, or the program failed;\n"
         "2 for a wrong command line.\n";
}
