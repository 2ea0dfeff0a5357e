#include "format/partial_rows.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <set>
#include <tuple>

#include "format/json_writer.h"

namespace {

// The records written since the last start record, which its end record counts, so that a
// merge tells a stream that lost or gained records between them.
std::atomic<std::uint64_t> recordsSinceStart{0};

// One record being written: its members one after another, the commas between them.
class RecordText {
 public:
  explicit RecordText(Output& out) : out(out) { out.put('{'); }
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;
  ~RecordText() {
    out.write("}\n");
    ++recordsSinceStart;
  }

  void text(std::string_view name, std::string_view value) {
    key(name);
    writeJsonString(out, value);
  }
  void number(std::string_view name, double value) {
    key(name);
    out.advance(writePartialNumber(out.room(kMaxPartialNumberLength), value));
  }
  void maybe(std::string_view name, const std::optional<double>& value) {
    if (value) return number(name, *value);
    key(name);
    out.write("null");
  }
  void integer(std::string_view name, std::int64_t value) {
    key(name);
    out.write(std::to_string(value));
  }
  void date(std::string_view name, const Date& value) { text(name, value.toString()); }
  void maybeDate(std::string_view name, const std::optional<Date>& value) {
    if (value) return date(name, *value);
    key(name);
    out.write("null");
  }
  void time(std::string_view name, const Time& value) { text(name, value.toString()); }
  // A price and its time as two members, "open" and "open_time"; both null when absent.
  void timed(const std::string& name, const std::optional<TimedPrice>& value) {
    maybe(name, value ? std::optional<double>(value->price) : std::nullopt);
    if (value) return time(name + "_time", value->time);
    key(name + "_time");
    out.write("null");
  }

 private:
  void key(std::string_view name) {
    if (!first) out.put(',');
    first = false;
    writeJsonString(out, name);
    out.put(':');
  }

  Output& out;
  bool first = true;
};

// The members of a day's summary, for a stock's day and a bar alike.
void writeSummary(RecordText& record, const DaySummary& day) {
  record.date("date", day.date);
  record.integer("trades", day.tradeCount);
  record.timed("open", day.open);
  record.timed("high", day.high);
  record.timed("low", day.low);
  record.timed("close", day.close);
  record.number("volume", day.volume);
  record.number("value", day.value);
  record.maybe("vwap", day.vwap);
}

// A value of a record as read: a string's bytes, a number's text, null, true or false. The text
// is a slice of the record's line but for a string with escapes, which is decoded into a string
// of the reader's.
struct Field {
  enum class Kind { text, number, null, boolean };
  Kind kind = Kind::null;
  std::string_view slice;
  bool escaped = false;

  std::string_view value() const { return slice; }
};

// The members of one record by name, in the order written: a record has a score of them, which a
// look along the list finds sooner than a map is built.
using Fields = std::vector<std::pair<std::string_view, Field>>;

// True iff two names are the same. Most names differ in length or first letter, which are looked
// at before the bytes: a record's names are compared with each other as it is read, and a call
// of memcmp for each was about a tenth of a merge's time.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || a.front() == b.front()) && a == b;
}

// Reads the JSON of one flat object: members whose values are strings, numbers, null, true or
// false, and nothing around it. Names are the record's own, which need no escapes. The members
// are slices of `text`, or of the strings of `decoded`, which must outlive them.
class ObjectReader {
 public:
  ObjectReader(std::string_view text, std::list<std::string>& decoded)
      : text(text), decoded(decoded) {}

  // Reads the members into `members`, which it empties first; false when the text is no such
  // object.
  bool read(Fields& members) {
    members.clear();
    if (!take('{')) return false;
    if (!take('}')) {
      do {
        std::optional<Field> name = string();
        if (!name || name->escaped || !take(':')) return false;
        for (const auto& member : members) {
          if (sameName(member.first, name->slice)) return false;
        }
        std::optional<Field> value = field();
        if (!value) return false;
        members.emplace_back(name->slice, *value);
      } while (take(','));
      if (!take('}')) return false;
    }
    skipBlanks();
    return at == text.size();
  }

 private:
  // The characters are compared one by one: a merge reads millions of records, and a strchr a
  // character was a sixth of its time.
  void skipBlanks() {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
      ++at;
    }
  }
  static bool inNumber(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  }
  bool take(char c) {
    skipBlanks();
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  }
  bool takeWord(std::string_view word) {
    if (text.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  }
  std::optional<Field> field() {
    skipBlanks();
    if (at >= text.size()) return std::nullopt;
    if (text[at] == '"') return string();
    Field value;
    // Most values are numbers: a word is looked for only where its first letter stands.
    if (text[at] == 'n') return takeWord("null") ? std::optional<Field>(value) : std::nullopt;
    value.kind = Field::Kind::boolean;
    if (text[at] == 't' || text[at] == 'f') {
      return takeWord("true") || takeWord("false") ? std::optional<Field>(value) : std::nullopt;
    }
    const std::size_t start = at;
    while (at < text.size() && inNumber(text[at])) ++at;
    if (at == start) return std::nullopt;
    value.kind = Field::Kind::number;
    value.slice = text.substr(start, at - start);
    return value;
  }
  // A string's bytes: \u00XX is the byte XX, as writeJsonString escapes a byte that is no UTF-8;
  // a higher \u is that code point in UTF-8. Without escapes, a slice of the text.
  std::optional<Field> string() {
    if (!take('"')) return std::nullopt;
    Field value;
    value.kind = Field::Kind::text;
    const std::size_t start = at;
    while (at < text.size() && text[at] != '"' && text[at] != '\\') ++at;
    value.slice = text.substr(start, at - start);
    if (at < text.size() && text[at] == '\\') {
      value.escaped = true;
      std::string& bytes = decoded.emplace_back(value.slice);
      if (!decodeRest(bytes)) return std::nullopt;
      value.slice = bytes;
    }
    if (!take('"')) return std::nullopt;
    return value;
  }
  // Decodes the string from `at` on, escapes and all, to its closing quote.
  bool decodeRest(std::string& value) {
    while (at < text.size() && text[at] != '"') {
      const char c = text[at++];
      if (c != '\\') {
        value += c;
        continue;
      }
      if (at >= text.size()) return false;
      const char escaped = text[at++];
      const char* plain = std::strchr("\"\\/bfnrt", escaped);
      if (plain != nullptr && escaped != '\0') {
        value += "\"\\/\b\f\n\r\t"[plain - "\"\\/bfnrt"];
        continue;
      }
      unsigned code = 0;
      if (escaped != 'u' || at + 4 > text.size()) return false;
      const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, code, 16);
      if (error != std::errc() || end != text.data() + at + 4) return false;
      at += 4;
      appendCodePoint(value, code);
    }
    return true;
  }
  static void appendCodePoint(std::string& value, unsigned code) {
    if (code < 0x100) {
      value += static_cast<char>(code);
    } else if (code < 0x800) {
      value += static_cast<char>(0xC0 | (code >> 6));
      value += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      value += static_cast<char>(0xE0 | (code >> 12));
      value += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      value += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string_view text;
  std::list<std::string>& decoded;  // a list, whose strings stay where they are as it grows
  std::size_t at = 0;
};

// A whole number of `text` in `value`; false when it is not one or does not fit.
template <typename Number>
bool wholeNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The members of a record as read, each taken by the kind of value it must hold; a member that
// is missing or holds another kind marks the record as not read.
class Members {
 public:
  explicit Members(const Fields& fields) : fields(fields) {}

  bool failed() const { return bad; }
  bool has(std::string_view name) const { return named(name) != nullptr; }

  // The string's bytes, valid while the members are.
  std::string_view text(std::string_view name) {
    const Field* field = find(name, Field::Kind::text);
    return field != nullptr ? field->value() : std::string_view();
  }
  double number(std::string_view name) { return maybe(name, false).value_or(0.0); }
  std::optional<double> maybe(std::string_view name, bool mayBeNull = true) {
    const Field* field = named(name);
    if (field == nullptr) return failure<std::optional<double>>();
    if (field->kind == Field::Kind::null && mayBeNull) return std::nullopt;
    const std::optional<double> value =
        field->kind == Field::Kind::number ? readPartialNumber(field->value())
        : field->kind == Field::Kind::text
            ? readPartialNumber('"' + std::string(field->value()) + '"')
            : std::nullopt;
    if (!value) return failure<std::optional<double>>();
    return value;
  }
  template <typename Number = std::int64_t>
  Number integer(std::string_view name) {
    const Field* field = find(name, Field::Kind::number);
    Number value = 0;
    if (field != nullptr && !wholeNumber(field->value(), value)) bad = true;
    return value;
  }
  Date date(std::string_view name) {
    std::int32_t parts[3] = {0, 0, 0};
    if (!numbersOf(text(name), "//", parts)) bad = true;
    return Date(parts[0], parts[1], parts[2]);
  }
  std::optional<Date> maybeDate(std::string_view name) {
    const Field* field = named(name);
    if (field != nullptr && field->kind == Field::Kind::null) return std::nullopt;
    return date(name);
  }
  Time time(std::string_view name) {
    const std::string_view value = text(name);
    const std::size_t size = value.size();
    const bool halfOfDay = size >= 3 && value[size - 3] == ' ' && value[size - 1] == 'M' &&
                           (value[size - 2] == 'A' || value[size - 2] == 'P');
    std::int32_t parts[3] = {0, 0, 0};
    if (!halfOfDay || !numbersOf(value.substr(0, size - 3), "::", parts)) bad = true;
    return Time(parts[0], parts[1], parts[2], halfOfDay && value[size - 2] == 'A');
  }
  std::optional<TimedPrice> timed(const std::string& name) {
    const std::optional<double> price = maybe(name);
    if (!price) {
      if (find(name + "_time", Field::Kind::null) == nullptr) bad = true;
      return std::nullopt;
    }
    return TimedPrice{*price, time(name + "_time")};
  }
  DaySummary summary() {
    DaySummary day;
    day.date = date("date");
    day.tradeCount = integer("trades");
    day.open = timed("open");
    day.high = timed("high");
    day.low = timed("low");
    day.close = timed("close");
    day.volume = number("volume");
    day.value = number("value");
    day.vwap = maybe("vwap");
    return day;
  }

 private:
  template <typename Value>
  Value failure() {
    bad = true;
    return Value{};
  }
  // The members are read in the order they were written, so the look starts past the last one
  // found and goes round: one comparison a member, where a look from the first was a score.
  const Field* named(std::string_view name) const {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const std::size_t i = (next + k) % fields.size();
      if (sameName(fields[i].first, name)) {
        next = i + 1;
        return &fields[i].second;
      }
    }
    return nullptr;
  }
  const Field* find(std::string_view name, Field::Kind kind) {
    const Field* field = named(name);
    if (field == nullptr || field->kind != kind) return failure<const Field*>();
    return field;
  }
  // The three numbers of `text` between the two separators of `between`.
  static bool numbersOf(std::string_view text, const char* between, std::int32_t (&parts)[3]) {
    for (int i = 0; i < 3; ++i) {
      const std::size_t end = i < 2 ? text.find(between[i]) : text.size();
      if (end == std::string_view::npos || !wholeNumber(text.substr(0, end), parts[i])) {
        return false;
      }
      text.remove_prefix(i < 2 ? end + 1 : end);
    }
    return true;
  }

  const Fields& fields;
  mutable std::size_t next = 0;  // past the member last found
  bool bad = false;
};

const char* const kStages[] = {"opening", "answering", "closing"};

const char* const kProblemKinds[] = {"missing", "unreadable", "folder", "not_a_file", "read_error"};
const char* const kFileLists[] = {"skipped_index", "skipped_sales_file", "read_error"};

// The lists of a report and their places, in the order of kFileLists.
using FileList = std::vector<LoadReport::FileProblem> LoadReport::*;
using PlaceList = std::vector<std::uint64_t> PlacedReport::*;
const FileList kFileListMembers[] = {&LoadReport::skippedIndexes, &LoadReport::skippedSalesFiles,
                                     &LoadReport::readErrors};
const PlaceList kFilePlaceMembers[] = {&PlacedReport::skippedIndexPlaces,
                                       &PlacedReport::skippedSalesFilePlaces,
                                       &PlacedReport::readErrorPlaces};

// The index of `text` among `names`, or `count` when it is none of them.
std::size_t indexOf(std::string_view text, const char* const* names, std::size_t count) {
  std::size_t i = 0;
  while (i < count && text != names[i]) ++i;
  return i;
}

// The reason of an unclean line is a static text: the same text read back is one kept for the
// program's life.
const char* keptReason(const std::string& reason) {
  static std::set<std::string> kept;
  return kept.insert(reason).first->c_str();
}

// Reads a record of a shard's load report: its counts start it, its files and lines follow.
bool readCheck(std::string_view kind, Members& members, PartialAnswer& answer) {
  if (kind == "check") {
    PlacedReport placed;
    LoadReport& report = placed.report;
    report.codeIndexRead = members.integer("code_index_read") != 0;
    report.salesIndexesRead = members.integer<std::size_t>("sales_indexes_read");
    report.salesFilesRead = members.integer<std::size_t>("sales_files_read");
    report.dataLines = members.integer<std::uint64_t>("data_lines");
    report.emptyLines = members.integer<std::uint64_t>("empty_lines");
    report.tradesKept = members.integer<std::uint64_t>("trades_kept");
    report.tradesOnNoCalendarDay = members.integer<std::uint64_t>("trades_on_no_calendar_day");
    report.uncleanLines = members.integer<std::uint64_t>("unclean_lines");
    report.workerThreads = members.integer<unsigned>("worker_threads");
    if (members.failed()) return false;
    answer.checks.push_back(std::move(placed));
    return true;
  }
  if (answer.checks.empty()) return false;
  PlacedReport& placed = answer.checks.back();
  const std::string path(members.text("path"));
  const std::uint64_t place = members.integer<std::uint64_t>("place");
  if (kind == "check_line") {
    const std::uint64_t line = members.integer<std::uint64_t>("line");
    const std::string reason(members.text("reason"));
    if (members.failed()) return false;
    placed.report.firstUncleanLines.push_back({path, line, keptReason(reason)});
    placed.uncleanPlaces.push_back(place);
    return true;
  }
  const std::size_t list = indexOf(members.text("list"), kFileLists, 3);
  const std::size_t problem = indexOf(members.text("problem"), kProblemKinds, 5);
  const int error = members.integer<int>("error");
  if (members.failed() || list == 3 || problem == 5) return false;
  (placed.report.*kFileListMembers[list])
      .push_back({path, static_cast<LoadReport::FileProblem::Kind>(problem), error});
  (placed.*kFilePlaceMembers[list]).push_back(place);
  return true;
}

// The entries of `list` of every report of `checks`, in load order by their places.
template <typename Entry>
std::vector<Entry> inLoadOrder(const std::vector<PlacedReport>& checks,
                               std::vector<Entry> LoadReport::*list,
                               std::vector<std::uint64_t> PlacedReport::*places) {
  std::vector<std::pair<std::uint64_t, const Entry*>> placed;
  for (const PlacedReport& check : checks) {
    const std::vector<Entry>& entries = check.report.*list;
    for (std::size_t i = 0; i < entries.size() && i < (check.*places).size(); ++i) {
      placed.emplace_back((check.*places)[i], &entries[i]);
    }
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Entry> ordered;
  ordered.reserve(placed.size());
  for (const auto& entry : placed) ordered.push_back(*entry.second);
  return ordered;
}

// Reads the row of `kind` into `answer`; false for a kind of no rows or one that does not read.
bool readRow(std::string_view kind, Members& members, PartialAnswer& answer) {
  const std::string_view of = kind.substr(0, 6) == "check_" ? "check" : kind;
  if (answer.kind.empty()) answer.kind = std::string(of);
  if (answer.kind != of) return false;
  if (kind == "stock_day") {
    MarketRow row;
    row.code = std::string(members.text("code"));
    row.day = members.summary();
    row.previousClose = members.maybe("prev_close");
    row.change = members.maybe("change");
    row.gap = members.maybe("gap");
    if (members.failed()) return false;
    answer.stockDays.push_back(std::move(row));
    return true;
  }
  if (kind == "stock_totals") {
    StockTotals row;
    row.code = std::string(members.text("code"));
    row.from = members.date("from");
    row.to = members.date("to");
    row.open = members.maybe("open");
    row.high = members.maybe("high");
    row.low = members.maybe("low");
    row.close = members.maybe("close");
    row.volume = members.number("volume");
    row.value = members.number("value");
    row.vwap = members.maybe("vwap");
    row.tradeCount = members.integer("trades");
    row.dayCount = members.integer("days");
    row.previousClose = members.maybe("prev_close");
    row.change = members.maybe("change");
    row.highDate = members.maybeDate("high_date");
    row.lowDate = members.maybeDate("low_date");
    if (members.failed()) return false;
    answer.stockTotals.push_back(std::move(row));
    return true;
  }
  if (kind == "bar") {
    MarketBar row;
    row.code = std::string(members.text("code"));
    row.bar.start = members.time("bar_start");
    row.bar.end = members.time("bar_end");
    row.bar.summary = members.summary();
    if (members.failed()) return false;
    answer.bars.push_back(std::move(row));
    return true;
  }
  if (kind == "check" || kind == "check_file" || kind == "check_line") {
    return readCheck(kind, members, answer);
  }
  if (kind == "stock") {
    ListedStock row;
    row.code = std::string(members.text("code"));
    row.dayCount = members.integer("days");
    row.firstDate = members.date("first");
    row.lastDate = members.date("last");
    row.tradeCount = members.integer("trades");
    if (members.failed()) return false;
    answer.stocks.push_back(std::move(row));
    return true;
  }
  return false;
}

}  // namespace

bool PartialLine::operator<(const PartialLine& other) const {
  return std::tie(stage, question, place, code, order) <
         std::tie(other.stage, other.question, other.place, other.code, other.order);
}

char* writePartialNumber(char* out, double value) {
  if (std::isfinite(value)) return std::to_chars(out, out + kMaxPartialNumberLength, value).ptr;
  std::string text = std::isinf(value) ? (value < 0 ? "\"-inf\"" : "\"inf\"") : "";
  if (std::isnan(value)) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char hex[16];
    const char* end = std::to_chars(hex, hex + sizeof hex, bits, 16).ptr;
    text = "\"nan:" + std::string(hex, static_cast<std::size_t>(end - hex)) + '"';
  }
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

std::optional<double> readPartialNumber(std::string_view text) {
  // The strings are looked for only where a quote stands: most values are plain numbers.
  if (!text.empty() && text.front() == '"') {
    if (text == "\"inf\"") return HUGE_VAL;
    if (text == "\"-inf\"") return -HUGE_VAL;
    if (text.substr(0, 5) != "\"nan:" || text.size() <= 6 || text.back() != '"') {
      return std::nullopt;
    }
    const std::string_view hex = text.substr(5, text.size() - 6);
    std::uint64_t bits = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    if (error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isnan(value)) return std::nullopt;
    return value;
  }
  double value = 0;
  // from_chars would read "inf" and "nan" too, which the records write as strings only.
  if (text.empty() || (text.front() != '-' && (text.front() < '0' || text.front() > '9'))) {
    return std::nullopt;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

void writePartialStart(Output& out, const PartialStart& start) {
  {
    RecordText record(out);
    record.integer("stockmarket_partial", kPartialVersion);
    record.text("shard", std::to_string(start.shard) + "/" + std::to_string(start.count));
    record.text("questions", start.questions);
    record.text("dealt_from", start.dealtFrom);
  }
  recordsSinceStart = 0;
}

void writePartialEnd(Output& out, int status) {
  const std::uint64_t records = recordsSinceStart;
  RecordText record(out);
  record.integer("end", status);
  record.integer("records", static_cast<std::int64_t>(records));
}

void writePartialLine(Output& out, const PartialLine& line) {
  RecordText record(out);
  record.text("line", line.text);
  record.text("stage", kStages[static_cast<int>(line.stage)]);
  record.integer("q", static_cast<std::int64_t>(line.question));
  record.integer("place", static_cast<std::int64_t>(line.place));
  record.text("code", line.code);
  record.integer("order", static_cast<std::int64_t>(line.order));
}

void writePartialRows(Output& out, std::size_t question, const std::vector<MarketRow>& rows) {
  for (const MarketRow& row : rows) {
    RecordText record(out);
    record.integer("q", static_cast<std::int64_t>(question));
    record.text("row", "stock_day");
    record.text("code", row.code);
    writeSummary(record, row.day);
    record.maybe("prev_close", row.previousClose);
    record.maybe("change", row.change);
    record.maybe("gap", row.gap);
  }
}

void writePartialRows(Output& out, std::size_t question, const std::vector<StockTotals>& rows) {
  for (const StockTotals& row : rows) {
    RecordText record(out);
    record.integer("q", static_cast<std::int64_t>(question));
    record.text("row", "stock_totals");
    record.text("code", row.code);
    record.date("from", row.from);
    record.date("to", row.to);
    record.maybe("open", row.open);
    record.maybe("high", row.high);
    record.maybe("low", row.low);
    record.maybe("close", row.close);
    record.number("volume", row.volume);
    record.number("value", row.value);
    record.maybe("vwap", row.vwap);
    record.integer("trades", row.tradeCount);
    record.integer("days", row.dayCount);
    record.maybe("prev_close", row.previousClose);
    record.maybe("change", row.change);
    record.maybeDate("high_date", row.highDate);
    record.maybeDate("low_date", row.lowDate);
  }
}

void writePartialRows(Output& out, std::size_t question, const std::vector<MarketBar>& rows) {
  for (const MarketBar& row : rows) {
    RecordText record(out);
    record.integer("q", static_cast<std::int64_t>(question));
    record.text("row", "bar");
    record.text("code", row.code);
    record.time("bar_start", row.bar.start);
    record.time("bar_end", row.bar.end);
    writeSummary(record, row.bar.summary);
  }
}

void writePartialRows(Output& out, std::size_t question, const std::vector<ListedStock>& rows) {
  for (const ListedStock& row : rows) {
    RecordText record(out);
    record.integer("q", static_cast<std::int64_t>(question));
    record.text("row", "stock");
    record.text("code", row.code);
    record.integer("days", row.dayCount);
    record.date("first", row.firstDate);
    record.date("last", row.lastDate);
    record.integer("trades", row.tradeCount);
  }
}

void writePartialRows(Output& out, std::size_t question, const PlacedReport& check) {
  const LoadReport& report = check.report;
  {
    RecordText record(out);
    record.integer("q", static_cast<std::int64_t>(question));
    record.text("row", "check");
    record.integer("code_index_read", report.codeIndexRead ? 1 : 0);
    record.integer("sales_indexes_read", static_cast<std::int64_t>(report.salesIndexesRead));
    record.integer("sales_files_read", static_cast<std::int64_t>(report.salesFilesRead));
    record.integer("data_lines", static_cast<std::int64_t>(report.dataLines));
    record.integer("empty_lines", static_cast<std::int64_t>(report.emptyLines));
    record.integer("trades_kept", static_cast<std::int64_t>(report.tradesKept));
    record.integer("trades_on_no_calendar_day",
                   static_cast<std::int64_t>(report.tradesOnNoCalendarDay));
    record.integer("unclean_lines", static_cast<std::int64_t>(report.uncleanLines));
    record.integer("worker_threads", report.workerThreads);
  }
  for (std::size_t list = 0; list < 3; ++list) {
    const std::vector<LoadReport::FileProblem>& files = report.*kFileListMembers[list];
    for (std::size_t i = 0; i < files.size(); ++i) {
      RecordText record(out);
      record.integer("q", static_cast<std::int64_t>(question));
      record.text("row", "check_file");
      record.text("list", kFileLists[list]);
      record.text("path", files[i].path);
      record.text("problem", kProblemKinds[static_cast<int>(files[i].kind)]);
      record.integer("error", files[i].error);
      record.integer("place", static_cast<std::int64_t>((check.*kFilePlaceMembers[list])[i]));
    }
  }
  for (std::size_t i = 0; i < report.firstUncleanLines.size(); ++i) {
    const LoadReport::Place& line = report.firstUncleanLines[i];
    RecordText record(out);
    record.integer("q", static_cast<std::int64_t>(question));
    record.text("row", "check_line");
    record.text("path", line.path);
    record.integer("line", static_cast<std::int64_t>(line.line));
    record.text("reason", line.reason);
    record.integer("place", static_cast<std::int64_t>(check.uncleanPlaces[i]));
  }
}

LoadReport mergedReport(const std::vector<PlacedReport>& checks) {
  LoadReport merged;
  for (const PlacedReport& check : checks) {
    const LoadReport& report = check.report;
    merged.codeIndexRead = merged.codeIndexRead || report.codeIndexRead;
    merged.salesIndexesRead += report.salesIndexesRead;
    merged.salesFilesRead += report.salesFilesRead;
    merged.dataLines += report.dataLines;
    merged.emptyLines += report.emptyLines;
    merged.tradesKept += report.tradesKept;
    merged.tradesOnNoCalendarDay += report.tradesOnNoCalendarDay;
    merged.uncleanLines += report.uncleanLines;
    merged.workerThreads = std::max(merged.workerThreads, report.workerThreads);
  }
  for (std::size_t list = 0; list < 3; ++list) {
    merged.*kFileListMembers[list] =
        inLoadOrder(checks, kFileListMembers[list], kFilePlaceMembers[list]);
  }
  merged.firstUncleanLines =
      inLoadOrder(checks, &LoadReport::firstUncleanLines, &PlacedReport::uncleanPlaces);
  if (merged.firstUncleanLines.size() > LoadReport::kPlacesKept) {
    merged.firstUncleanLines.resize(LoadReport::kPlacesKept);
  }
  return merged;
}

std::optional<PartialRecord> readPartialRecord(std::string_view text,
                                               std::vector<PartialAnswer>& answers) {
  // Kept from record to record, so that reading one allocates nothing but its values.
  thread_local Fields fields;
  thread_local std::list<std::string> decoded;
  decoded.clear();
  if (!ObjectReader(text, decoded).read(fields)) return std::nullopt;
  Members members(fields);
  PartialRecord record;
  // A row is told by its "row", before the members of other records its own may share.
  if (members.has("row")) {
    const std::size_t question = members.integer<std::size_t>("q");
    const std::string_view kind = members.text("row");
    // A question's index is its place on the command line: no more than a few.
    if (members.failed() || question >= (std::size_t{1} << 16)) return std::nullopt;
    if (answers.size() <= question) answers.resize(question + 1);
    if (!readRow(kind, members, answers[question])) return std::nullopt;
  } else if (members.has("stockmarket_partial")) {
    record.kind = PartialRecord::Kind::start;
    const std::string_view shard = members.text("shard");
    record.start.questions = std::string(members.text("questions"));
    record.start.dealtFrom = std::string(members.text("dealt_from"));
    const std::size_t slash = shard.find('/');
    if (members.integer("stockmarket_partial") != kPartialVersion || slash == std::string::npos ||
        !wholeNumber(shard.substr(0, slash), record.start.shard) ||
        !wholeNumber(shard.substr(slash + 1), record.start.count) || record.start.shard < 1 ||
        record.start.shard > record.start.count) {
      return std::nullopt;
    }
  } else if (members.has("end")) {
    record.kind = PartialRecord::Kind::end;
    record.status = members.integer<int>("end");
    record.records = members.integer<std::uint64_t>("records");
  } else if (members.has("line")) {
    record.kind = PartialRecord::Kind::line;
    PartialLine& line = record.line;
    line.text = std::string(members.text("line"));
    const std::string_view stage = members.text("stage");
    std::size_t s = 0;
    while (s < 3 && stage != kStages[s]) ++s;
    if (s == 3) return std::nullopt;
    line.stage = static_cast<PartialLine::Stage>(s);
    line.question = members.integer<std::size_t>("q");
    line.place = members.integer<std::uint64_t>("place");
    line.code = std::string(members.text("code"));
    line.order = members.integer<std::uint64_t>("order");
  } else {
    return std::nullopt;
  }
  if (members.failed()) return std::nullopt;
  return record;
}
