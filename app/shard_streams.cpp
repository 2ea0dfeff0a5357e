#include "app/shard_streams.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "app/input_file.h"

namespace {

// A DATE as the command line gives it: a day, or a span with an open side left out.
std::string daysWords(const DateSpan& span) {
  if (const std::optional<Date> day = span.singleDay()) return day->toString();
  return (span.first ? span.first->toString() : "") + ".." +
         (span.last ? span.last->toString() : "");
}

std::string questionWords(const Question& question) {
  std::string words = std::string("--") + question.option->name;
  if (question.code) words += " " + *question.code;
  if (question.span.first || question.span.last) words += " " + daysWords(question.span);
  if (question.by == Question::Grouping::stock) words += " --by stock";
  if (question.by == Question::Grouping::day) words += " --by day";
  if (question.barsAsked) words += " --every " + std::to_string(question.barWidth) + "s";
  return words;
}

// A shard's partial answer as read: which shard, where from, and how it ended.
struct ReadShard {
  PartialStart start;
  std::string from;  // the file, or "standard input"
  int status = 0;
  std::uint64_t records = 0;  // read after its start record
};

std::string nameOf(const std::string& file) { return file == "-" ? "standard input" : file; }

std::string shardIn(const ReadShard& shard) {
  return "shard " + std::to_string(shard.start.shard) + "/" + std::to_string(shard.start.count) +
         " in " + shard.from;
}

// Reads the records of `file` into `shards`, `answers` and `lines`; false after telling why
// they do not read as whole partial answers.
bool readShards(const std::string& file, std::vector<ReadShard>& shards,
                std::vector<PartialAnswer>& answers, std::vector<PartialLine>& lines) {
  const std::string from = nameOf(file);
  bool open = false;  // the last of `shards` is being read
  bool failed = false;
  std::size_t lineNumber = 0;
  const auto take = [&](std::string_view piece) {
    const std::string where = from + ":" + std::to_string(++lineNumber);
    const std::optional<PartialRecord> record = readPartialRecord(piece, answers);
    if (!record) {
      printError(where + ": not a record of a partial answer; nothing was merged");
      failed = true;
      return false;
    }
    if (record->kind == PartialRecord::Kind::start) {
      if (open) return false;  // the shard before ends short
      shards.push_back({record->start, from, 0});
      open = true;
      return true;
    }
    if (!open) {
      printError(where + ": a record outside a shard's partial answer; nothing was merged");
      failed = true;
      return false;
    }
    if (record->kind == PartialRecord::Kind::line) lines.push_back(record->line);
    if (record->kind != PartialRecord::Kind::end) {
      ++shards.back().records;
      return true;
    }
    shards.back().status = record->status;
    open = false;
    if (record->records != shards.back().records) {
      printError("the partial answer of " + shardIn(shards.back()) + " holds " +
                 std::to_string(shards.back().records) +
                 " records before its end record, which counts " + std::to_string(record->records) +
                 "; nothing was merged");
      failed = true;
      return false;
    }
    return true;
  };
  int error = 0;
  if (!forEachInputLine(file, error, take)) {
    printError("cannot read the partial answers of " + from +
               (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    return false;
  }
  if (failed) return false;
  if (!open) return true;
  printError("the partial answer of " + shardIn(shards.back()) +
             " ends before its end record; nothing was merged");
  return false;
}

// Why `shards` are not the partial answers of shards 1 to N of one N, each once, to `questions`;
// nothing when they are.
std::optional<std::string> setProblem(const std::vector<ReadShard>& shards,
                                      const std::string& questions, const CommandLine& line) {
  if (shards.empty()) {
    std::string files;
    for (const std::string& file : line.mergeFiles) {
      files += (files.empty() ? "" : ", ") + nameOf(file);
    }
    return "no partial answer to merge in " + files;
  }
  const unsigned count = shards.front().start.count;
  std::vector<const ReadShard*> byIndex(count, nullptr);
  for (const ReadShard& shard : shards) {
    if (shard.start.questions != questions) {
      return "the partial answer of " + shardIn(shard) + " answers '" + shard.start.questions +
             "', not '" + questions + "'; nothing was merged";
    }
    if (shard.start.dealtFrom != shards.front().start.dealtFrom) {
      return shardIn(shards.front()) + " and " + shardIn(shard) +
             " were dealt from different code indexes or --codes lists (" +
             shards.front().start.dealtFrom + "; " + shard.start.dealtFrom +
             "); nothing was merged";
    }
    if (shard.start.count != count) {
      return shardIn(shards.front()) + " and " + shardIn(shard) +
             " are parts of different counts of shards; nothing was merged";
    }
    const ReadShard*& seen = byIndex[shard.start.shard - 1];
    if (seen != nullptr) {
      return "shard " + std::to_string(shard.start.shard) + "/" + std::to_string(count) +
             " is in " + seen->from + " and again in " + shard.from + "; nothing was merged";
    }
    seen = &shard;
  }
  for (unsigned k = 0; k < count; ++k) {
    if (byIndex[k] == nullptr) {
      return "shard " + std::to_string(k + 1) + "/" + std::to_string(count) +
             " is missing; nothing was merged";
    }
  }
  return std::nullopt;
}

// True iff the rows of `answers` are each of the kind of its question's rows, and a check has the
// load report of each of the `shards`.
bool rowsFit(const std::vector<PartialAnswer>& answers, const std::vector<Question>& questions,
             std::size_t shards) {
  if (answers.size() > questions.size()) return false;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const ShardedAnswering* sharded = questions[i].option->answer.sharded(questions[i]);
    const bool check = std::string_view(sharded->rowKind) ==
                       partialRowKind(static_cast<std::vector<PlacedReport>*>(nullptr));
    const std::string kind = i < answers.size() ? answers[i].kind : "";
    if (!kind.empty() && kind != sharded->rowKind) return false;
    if (check && (i >= answers.size() || answers[i].checks.size() != shards)) return false;
  }
  return true;
}

// The entries of `listed`, the files or lines of a load report, each the place of its own.
template <typename Entry>
std::vector<std::uint64_t> entriesOf(const std::vector<Entry>& listed) {
  std::vector<std::uint64_t> entries;
  entries.reserve(listed.size());
  for (const Entry& one : listed) entries.push_back(one.entry);
  return entries;
}

// Leaves out the entries of `list` placed at 0, about the whole market, but in the first shard.
template <typename Entry>
void keepOwn(std::vector<Entry>& list, std::vector<std::uint64_t>& places,
             const ShardCodes& shard) {
  if (shard.shard().index == 1) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (places[i] == 0) continue;
    if (kept != i) list[kept] = std::move(list[i]);
    places[kept++] = places[i];
  }
  list.resize(kept);
  places.resize(kept);
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

PlacedReport placedReport(const LoadReport& report, const ShardCodes& shard) {
  PlacedReport placed{report, {}, {}, {}, {}};
  LoadReport& own = placed.report;
  placed.skippedIndexPlaces = entriesOf(own.skippedIndexes);
  placed.skippedSalesFilePlaces = entriesOf(own.skippedSalesFiles);
  // The indexes' read errors come first in load order, each list of them in entry order.
  std::vector<LoadReport::FileProblem> indexes;
  std::vector<LoadReport::FileProblem> salesFiles;
  for (const LoadReport::FileProblem& file : own.readErrors) {
    const bool index =
        endsWith(file.path, "sales_index.txt") || endsWith(file.path, "code_index.txt");
    (index ? indexes : salesFiles).push_back(file);
  }
  placed.readErrorPlaces = entriesOf(indexes);
  for (const LoadReport::FileProblem& file : salesFiles) {
    placed.readErrorPlaces.push_back(kSalesFilePlaces + file.entry);
  }
  own.readErrors = std::move(indexes);
  own.readErrors.insert(own.readErrors.end(), salesFiles.begin(), salesFiles.end());
  placed.uncleanPlaces = entriesOf(own.firstUncleanLines);
  keepOwn(own.skippedIndexes, placed.skippedIndexPlaces, shard);
  keepOwn(own.readErrors, placed.readErrorPlaces, shard);
  return placed;
}

std::string partialQuestions(const CommandLine& line) {
  std::string words;
  for (const Question& question : line.questions) {
    words += (words.empty() ? "" : " ") + questionWords(question);
  }
  if (line.codesFile) words += " --codes " + *line.codesFile;
  if (line.filter.window) words += " --between " + line.filter.window->fileNamePart();
  if (line.filter.minVolume) {
    char text[kMaxPartialNumberLength];
    words += " --min-volume " +
             std::string(text, static_cast<std::size_t>(
                                   writePartialNumber(text, *line.filter.minVolume) - text));
  }
  return words;
}

void ShardLines::enter(PartialLine::Stage now, std::size_t index) {
  stage = now;
  question = index;
}

void ShardLines::take(ErrorSubject subject, std::string_view text) {
  PartialLine line{stage, question, 0, "", gathered.size(), std::string(text)};
  if (subject.kind == ErrorSubject::Kind::stock) {
    line.code = subject.name;
  } else if (subject.kind == ErrorSubject::Kind::file) {
    // As the market opens, one load reads the files in entry order; later, a stock at a time.
    if (stage == PartialLine::Stage::opening) {
      line.place = subject.entry;
    } else {
      line.code = shard.codeOfEntry(subject.entry).value_or("");
    }
  }
  const bool aboutTheMarket = line.place == 0 && line.code.empty();
  if (aboutTheMarket && shard.shard().index != 1) return;
  gathered.push_back(std::move(line));
}

int mergeShards(const CommandLine& line, const AnswerSetting& setting) {
  std::vector<ReadShard> shards;
  std::vector<PartialAnswer> answers;
  std::vector<PartialLine> lines;
  for (const std::string& file : line.mergeFiles) {
    if (!readShards(file, shards, answers, lines)) return 1;
  }
  if (const std::optional<std::string> problem = setProblem(shards, partialQuestions(line), line)) {
    printError(*problem);
    return 1;
  }
  if (!rowsFit(answers, line.questions, shards.size())) {
    printError(
        "the partial answers do not hold the rows of this command line's questions; nothing was "
        "merged");
    return 1;
  }
  answers.resize(line.questions.size());
  std::stable_sort(lines.begin(), lines.end());
  int status = 0;
  for (const ReadShard& shard : shards) {
    if (shard.status != 0) status = 1;
  }
  std::size_t next = 0;
  // Tells the lines of `stage` (of the question of `index`, while answering), in order.
  const auto tell = [&](PartialLine::Stage stage, std::size_t index) {
    for (; next < lines.size() && lines[next].stage == stage &&
           (stage != PartialLine::Stage::answering || lines[next].question == index);
         ++next) {
      printError(lines[next].text);
    }
  };
  tell(PartialLine::Stage::opening, 0);
  for (std::size_t i = 0; i < line.questions.size(); ++i) {
    const Question& question = line.questions[i];
    tell(PartialLine::Stage::answering, i);
    if (!question.option->answer.sharded(question)->writeMerged(setting, question, answers[i])) {
      status = 1;
    }
    if (setting.console.outputFailed()) break;
  }
  // Lines of questions past the one the output failed at are not told, as one run stops there.
  while (next < lines.size() && lines[next].stage == PartialLine::Stage::answering) ++next;
  tell(PartialLine::Stage::closing, 0);
  return status;
}
