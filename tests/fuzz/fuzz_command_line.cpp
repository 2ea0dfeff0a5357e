// The command line on whatever words the fuzzer makes: the input split at its NUL bytes is the
// argv after the program's name. The parser must not crash on it, must read the same words the
// same way a second time (getopt keeps state between calls), and must refuse or accept the words
// it reads as a date, a span, a bar width, a memory size, a row count or a field exactly as the
// plain readings below, written from what --help and the command line page say, and take the
// same value from them. Each of the first words is also put where each of those values goes
// (after --market, --every, --every=, --memory, --limit, --sort and --per), so that every reading
// sees every word whatever else the line holds, and a span one names is asked whether it holds
// the dates the others are read as, of any numbers, and the days at its ends: exactly the
// calendar days from its first to its last. Any difference aborts with the input and both
// answers shown.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "model/date.h"
#include "model/date_span.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string_view fuzzInput;

[[noreturn]] void fail(const std::string& what) { failWith("fuzz_command_line", what, fuzzInput); }

// --- The plain readings -------------------------------------------------------------------------

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `text` when it is one or more decimal digits, leading zeros allowed, and at most
// `most`; nothing otherwise.
std::optional<std::uint64_t> digitsUpTo(std::string_view text, std::uint64_t most) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (most - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

struct PlainDate {
  std::int64_t day, month, year;
};

bool isLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// True iff the date is one of the Gregorian calendar with a year from 1 to 9999.
bool isCalendarDay(const PlainDate& date) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12) return false;
  const int monthDays = kDays[date.month - 1] + (date.month == 2 && isLeap(date.year) ? 1 : 0);
  return date.day >= 1 && date.day <= monthDays;
}

// A calendar date written day/month/year: a day and a month of one or two digits, a year of four.
std::optional<PlainDate> plainCalendarDate(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t slash; (slash = text.find('/')) != std::string_view::npos;) {
    pieces.push_back(text.substr(0, slash));
    text.remove_prefix(slash + 1);
  }
  pieces.push_back(text);
  if (pieces.size() != 3 || pieces[0].size() > 2 || pieces[1].size() > 2 || pieces[2].size() != 4) {
    return std::nullopt;
  }
  const auto day = digitsUpTo(pieces[0], 99);
  const auto month = digitsUpTo(pieces[1], 99);
  const auto year = digitsUpTo(pieces[2], 9999);
  if (!day || !month || !year) return std::nullopt;
  const PlainDate date{static_cast<std::int64_t>(*day), static_cast<std::int64_t>(*month),
                       static_cast<std::int64_t>(*year)};
  if (!isCalendarDay(date)) return std::nullopt;
  return date;
}

struct PlainSpan {
  std::optional<PlainDate> first, last;
};

// FROM..TO, FROM.. or ..TO: the text before and after the first "..", each a calendar date or
// empty, not both. No calendar date holds a '.', so which ".." splits the text changes nothing.
std::optional<PlainSpan> plainSpan(std::string_view text) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  const std::string_view from = text.substr(0, dots);
  const std::string_view to = text.substr(dots + 2);
  if (from.empty() && to.empty()) return std::nullopt;
  PlainSpan span;
  if (!from.empty() && !(span.first = plainCalendarDate(from))) return std::nullopt;
  if (!to.empty() && !(span.last = plainCalendarDate(to))) return std::nullopt;
  return span;
}

bool isAfter(const PlainDate& a, const PlainDate& b) {
  if (a.year != b.year) return a.year > b.year;
  if (a.month != b.month) return a.month > b.month;
  return a.day > b.day;
}

// True iff the span holds `date`: a calendar day not before its first day and not after its
// last, an open side holding every calendar day on its side.
bool plainHolds(const PlainSpan& span, const PlainDate& date) {
  return isCalendarDay(date) && !(span.first && isAfter(*span.first, date)) &&
         !(span.last && isAfter(date, *span.last));
}

// What a DATE operand asks for: a day, or an ordered span of days.
struct PlainDays {
  std::optional<PlainDate> date;
  std::optional<PlainSpan> span;
};
std::optional<PlainDays> plainDays(std::string_view text) {
  if (text.find("..") == std::string_view::npos) {
    const std::optional<PlainDate> date = plainCalendarDate(text);
    if (!date) return std::nullopt;
    return PlainDays{date, std::nullopt};
  }
  const std::optional<PlainSpan> span = plainSpan(text);
  if (!span || (span->first && span->last && isAfter(*span->first, *span->last))) {
    return std::nullopt;
  }
  return PlainDays{std::nullopt, span};
}

// A bar width in seconds: digits and one of s, m, h, d, from one second to one day.
std::optional<std::int64_t> plainWidth(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t unit = 0;
  switch (text.back()) {
    case 's':
      unit = 1;
      break;
    case 'm':
      unit = 60;
      break;
    case 'h':
      unit = 3600;
      break;
    case 'd':
      unit = 86400;
      break;
    default:
      return std::nullopt;
  }
  const auto count = digitsUpTo(text.substr(0, text.size() - 1), 86400);
  if (!count || *count == 0 || static_cast<std::int64_t>(*count) * unit > 86400) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(*count) * unit;
}

// A memory size in bytes: digits, optionally K, M or G in either case for powers of 1024, from 1
// byte to 2^63.
std::optional<std::uint64_t> plainMemory(std::string_view text) {
  int shift = 0;
  if (!text.empty()) {
    const char unit = text.back();
    shift = unit == 'K' || unit == 'k'   ? 10
            : unit == 'M' || unit == 'm' ? 20
            : unit == 'G' || unit == 'g' ? 30
                                         : 0;
  }
  if (shift != 0) text.remove_suffix(1);
  const auto count = digitsUpTo(text, (std::uint64_t{1} << 63) >> shift);
  if (!count || *count == 0) return std::nullopt;
  return *count << shift;
}

// A row count: digits, from 0 up to the largest size.
std::optional<std::uint64_t> plainLimit(std::string_view text) {
  return digitsUpTo(text, static_cast<std::uint64_t>(SIZE_MAX));
}

// --- The parser's answers, shown -----------------------------------------------------------------

std::string shown(const std::optional<Date>& date) {
  return date ? date->toString() : std::string("open");
}
std::string shown(const std::optional<PlainDate>& date) {
  if (!date) return "open";
  return std::to_string(date->day) + "/" + std::to_string(date->month) + "/" +
         std::to_string(date->year);
}

// Everything the parser read, as text: two readings of the same words must give the same.
std::string described(const ParsedCommandLine& parsed) {
  if (!parsed.commandLine) return "error: " + parsed.error;
  const CommandLine& line = *parsed.commandLine;
  std::string text =
      "help " + std::to_string(line.help) + " version " + std::to_string(line.version) +
      " folder " + escaped(line.load.folder) + " threads " + std::to_string(line.load.threads) +
      " output " + escaped(line.outputFolder) + " given " + std::to_string(line.outputFolderGiven) +
      " format " + std::to_string(static_cast<int>(line.format)) + " header " +
      std::to_string(line.header) + " ascii " + std::to_string(line.ascii) + " full " +
      std::to_string(line.full) + " lazy " + std::to_string(line.lazy) + " memory " +
      (line.memoryLimit ? std::to_string(*line.memoryLimit) : "none") + " average " +
      std::to_string(line.averageDays);
  for (const RowOrder::Key& key : line.order.keys) {
    text += " sort " + std::string(key.ascending ? "+" : "") + escaped(key.field);
  }
  if (line.order.limit) text += " limit " + std::to_string(*line.order.limit);
  if (line.order.per) text += " per " + escaped(*line.order.per);
  if (line.codesFile) text += " codes " + escaped(*line.codesFile);
  for (const Question& question : line.questions) {
    text += std::string(" | ") + question.option->name;
    if (question.code) text += " code " + escaped(*question.code);
    text += " span " + shown(question.span.first) + ".." + shown(question.span.last);
    text += " width " + std::to_string(question.barWidth);
  }
  return text;
}

// Parses `words` (after the program's name) twice and returns the first reading; aborts when
// the second differs, or when the parser changed or reordered the words.
ParsedCommandLine parsedTwice(const std::vector<std::string>& words) {
  std::string program = "stockmarket";
  std::vector<std::string> copy = words;
  std::vector<char*> argv{program.data()};
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::vector<char*> given = argv;
  const int argc = static_cast<int>(argv.size()) - 1;
  ParsedCommandLine first = parseCommandLine(argc, argv.data());
  const std::string firstText = described(first);
  const std::string secondText = described(parseCommandLine(argc, argv.data()));
  if (firstText != secondText) {
    fail("a second reading of the same words differs: first " + firstText + ", second " +
         secondText);
  }
  if (copy != words || argv != given) fail("the parser changed or reordered its words");
  return first;
}

// The reading of `words`, read twice; aborts unless the parser accepted them exactly when
// `expected` says so (when it says anything).
std::optional<CommandLine> readAsExpected(const char* what, const std::vector<std::string>& words,
                                          std::optional<bool> expected) {
  ParsedCommandLine parsed = parsedTwice(words);
  if (expected && parsed.commandLine.has_value() != *expected) {
    std::string line;
    for (const std::string& word : words) line += " " + escaped(word);
    fail(std::string(what) + ": the words" + line + " were " +
         (parsed.commandLine ? "accepted" : "refused (" + parsed.error + ")") +
         ", the plain reading " + (*expected ? "accepts" : "refuses") + " them");
  }
  return std::move(parsed.commandLine);
}

// A DATE is asked as the span of its day alone.
void checkDays(const std::string& word, const Question& question, const PlainDays& days) {
  const std::optional<PlainDate>& first = days.date ? days.date : days.span->first;
  const std::optional<PlainDate>& last = days.date ? days.date : days.span->last;
  const bool same =
      shown(question.span.first) == shown(first) && shown(question.span.last) == shown(last);
  if (!same) fail("the days of " + escaped(word) + " differ from the plain reading");
}

// The model's own readings of a word against the plain ones, whatever the word; a span it names
// is asked whether it holds each of `probes`, dates of any numbers.
void checkReaders(const std::string& word, const std::vector<Date>& probes) {
  const std::optional<Date> date = Date::fromCalendarText(word);
  const std::optional<PlainDate> plainDate = plainCalendarDate(word);
  if (date.has_value() != plainDate.has_value() || (date && shown(date) != shown(plainDate))) {
    fail("calendar date " + escaped(word) + ": " + (date ? shown(date) : "none") + ", plain " +
         (plainDate ? shown(plainDate) : "none"));
  }
  const std::optional<DateSpan> span = DateSpan::fromText(word);
  const std::optional<PlainSpan> plain = plainSpan(word);
  if (span.has_value() != plain.has_value() ||
      (span &&
       (shown(span->first) != shown(plain->first) || shown(span->last) != shown(plain->last)))) {
    fail("span " + escaped(word) + ": " +
         (span ? shown(span->first) + ".." + shown(span->last) : "none") + ", plain " +
         (plain ? shown(plain->first) + ".." + shown(plain->last) : "none"));
  }
  if (!span) return;
  for (const Date& probe : probes) {
    const PlainDate plainProbe{probe.getDay(), probe.getMonth(), probe.getYear()};
    if (span->contains(probe) != plainHolds(*plain, plainProbe)) {
      fail("span " + escaped(word) + (span->contains(probe) ? " holds " : " does not hold ") +
           probe.toString() + ", the plain reading says otherwise");
    }
  }
}

// `word` where each reading of the command line takes its value from.
void checkWordInEveryPlace(const std::string& word, const std::vector<Date>& probes) {
  checkReaders(word, probes);

  const std::optional<PlainDays> days = plainDays(word);
  if (const auto line = readAsExpected("--market", {"--market", word}, days.has_value())) {
    checkDays(word, line->questions.at(0), *days);
  }

  const std::optional<std::int64_t> width = plainWidth(word);
  for (const std::vector<std::string>& bars :
       {std::vector<std::string>{"--bars", "ABC", "1/3/2017", "--every", word},
        std::vector<std::string>{"--bars", "ABC", "1/3/2017", "--every=" + word}}) {
    if (const auto line = readAsExpected("--every", bars, width.has_value())) {
      if (line->questions.at(0).barWidth != *width) {
        fail("width " + escaped(word) + ": " + std::to_string(line->questions.at(0).barWidth) +
             " s, plain " + std::to_string(*width) + " s");
      }
    }
  }

  const std::optional<std::uint64_t> memory = plainMemory(word);
  if (const auto line =
          readAsExpected("--memory", {"--lazy", "--memory", word, "--check"}, memory.has_value())) {
    if (line->memoryLimit != memory) fail("memory " + escaped(word) + " read as another size");
  }

  const std::optional<std::uint64_t> limit = plainLimit(word);
  if (const auto line = readAsExpected("--limit", {"--limit", word, "--list"}, limit.has_value())) {
    if (line->order.limit != limit) fail("limit " + escaped(word) + " read as another count");
  }

  // The fields of --sort are the answer's columns, split by commas, each ascending after a '+':
  // every field one of --list's columns is taken, and an empty name or one of anything but small
  // letters and '_' is no column's.
  std::vector<RowOrder::Key> keys;
  std::optional<bool> known = true;
  for (std::size_t start = 0;;) {
    const std::size_t comma = std::min(word.find(',', start), word.size());
    std::string_view piece = std::string_view(word).substr(start, comma - start);
    const bool ascending = !piece.empty() && piece[0] == '+';
    piece.remove_prefix(ascending);
    keys.push_back({std::string(piece), ascending});
    if (piece.empty() ||
        piece.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string_view::npos) {
      known = false;
    } else if (known && piece != "code" && piece != "day_count" && piece != "first_date" &&
               piece != "last_date" && piece != "trade_count") {
      known = std::nullopt;
    }
    if (comma == word.size()) break;
    start = comma + 1;
  }
  if (const auto line = readAsExpected("--sort", {"--sort", word, "--list"}, known)) {
    const std::vector<RowOrder::Key>& read = line->order.keys;
    const bool same =
        read.size() == keys.size() &&
        std::equal(read.begin(), read.end(), keys.begin(), [](const auto& a, const auto& b) {
          return a.field == b.field && a.ascending == b.ascending;
        });
    if (!same) fail("sort " + escaped(word) + " read as other fields or directions");
  }

  // --per takes one field as it is, commas and '+' too: one of --list's columns, or refused.
  const bool listColumn = word == "code" || word == "day_count" || word == "first_date" ||
                          word == "last_date" || word == "trade_count";
  if (const auto line =
          readAsExpected("--per", {"--limit", "1", "--per", word, "--list"}, listColumn)) {
    if (line->order.per != word) fail("per " + escaped(word) + " read as another field");
  }
}

}  // namespace

// The words each input is also tried in every place: enough for the fuzzer to vary them one at a
// time, few enough that an input of thousands of words stays fast.
constexpr std::size_t kWordsPlaced = 8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzInput = std::string_view(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::string_view rest = fuzzInput;
  for (std::size_t nul; (nul = rest.find('\0')) != std::string_view::npos;) {
    words.emplace_back(rest.substr(0, nul));
    rest.remove_prefix(nul + 1);
  }
  words.emplace_back(rest);
  parsedTwice(words);
  // The dates a span is asked about: the first words read as stored dates are (any numbers, as
  // 31/2/2017 or 0/0/0), and the days around the ends of the spans the words name.
  std::vector<Date> probes;
  for (std::size_t i = 0; i < words.size() && i < kWordsPlaced; ++i) {
    probes.emplace_back(std::string_view(words[i]));
    if (const std::optional<DateSpan> span = DateSpan::fromText(words[i])) {
      for (const std::optional<Date>& end : {span->first, span->last}) {
        if (!end) continue;
        for (int step = -1; step <= 1; ++step) {
          probes.emplace_back(end->getDay() + step, end->getMonth(), end->getYear());
        }
      }
    }
  }
  for (std::size_t i = 0; i < words.size() && i < kWordsPlaced; ++i) {
    checkWordInEveryPlace(words[i], probes);
  }
  return 0;
}
