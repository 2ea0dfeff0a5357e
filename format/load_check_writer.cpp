#include "format/load_check_writer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/file_problem_text.h"
#include "format/json_writer.h"
#include "format/table.h"

namespace {

using FileProblems = std::vector<LoadReport::FileProblem>;

// One thing the check tells, in the order every form tells it.
struct Entry {
  enum Kind {
    flag,    // yes or no: "read" or "not read" in text, 1 or 0 in csv, a boolean in json
    count,   // a number
    aside,   // a number told in brackets on the text line before: "(3 empty)"
    files,   // a count of files, each file listed under it; json gives the list alone
    places,  // a count of lines, the first of them listed under it; json gives both
  };
  Kind kind;
  const char* text;  // the words in text: before the value, or after it for an aside
  const char* name;  // the item in csv and the member in json
  std::uint64_t (*value)(const LoadReport& report);  // of a flag, count or aside
  FileProblems LoadReport::*listed = nullptr;        // of files
  const char* listItem = "";                         // csv: the item of each file or line listed
  const char* listName = "";                         // json: the member that lists them
};

const Entry kEntries[] = {
    {Entry::flag, "Code index: ", "code_index_read",
     [](const LoadReport& r) -> std::uint64_t { return r.codeIndexRead ? 1 : 0; }},
    {Entry::count, "Sales indexes read: ", "sales_indexes_read",
     [](const LoadReport& r) -> std::uint64_t { return r.salesIndexesRead; }},
    {Entry::files, "Index files skipped: ", "index_files_skipped", nullptr,
     &LoadReport::skippedIndexes, "skipped_index", "skipped_indexes"},
    {Entry::count, "Sales files read: ", "sales_files_read",
     [](const LoadReport& r) -> std::uint64_t { return r.salesFilesRead; }},
    {Entry::files, "Sales files skipped: ", "sales_files_skipped", nullptr,
     &LoadReport::skippedSalesFiles, "skipped_sales_file", "skipped_sales_files"},
    {Entry::files, "Files cut short by a read error: ", "files_cut_short", nullptr,
     &LoadReport::readErrors, "read_error", "read_errors"},
    {Entry::count, "Data lines read: ", "data_lines",
     [](const LoadReport& r) { return r.dataLines; }},
    {Entry::aside, " empty", "empty_lines", [](const LoadReport& r) { return r.emptyLines; }},
    {Entry::count, "Trades kept: ", "trades_kept",
     [](const LoadReport& r) { return r.tradesKept; }},
    {Entry::aside, " on no calendar day", "trades_on_no_calendar_day",
     [](const LoadReport& r) { return r.tradesOnNoCalendarDay; }},
    {Entry::count, "Repeats dropped: ", "repeats_dropped",
     [](const LoadReport& r) { return r.dataLines - r.emptyLines - r.tradesKept; }},
    {Entry::places, "Lines that did not read cleanly: ", "unclean_lines",
     [](const LoadReport& r) { return r.uncleanLines; }, nullptr, "unclean_line",
     "first_unclean_lines"},
};

// The number an entry tells: its value, or the number of files it lists.
std::uint64_t countOf(const Entry& entry, const LoadReport& r) {
  return entry.kind == Entry::files ? (r.*entry.listed).size() : entry.value(r);
}

void writeText(const LoadCheck& check, Output& out) {
  const LoadReport& r = *check.report;
  std::string text;
  for (const Entry& entry : kEntries) {
    const std::uint64_t count = countOf(entry, r);
    if (entry.kind == Entry::aside) {
      text.insert(text.size() - 1, " (" + std::to_string(count) + entry.text + ")");
      continue;
    }
    text += entry.text;
    text += entry.kind == Entry::flag ? (count != 0 ? "read" : "not read") : std::to_string(count);
    text += '\n';
    if (entry.kind == Entry::files) {
      for (const LoadReport::FileProblem& file : r.*entry.listed) {
        text += "  " + file.path + ": " + fileProblemText(file) + '\n';
      }
    } else if (entry.kind == Entry::places) {
      for (const LoadReport::Place& place : r.firstUncleanLines) {
        text += "  " + place.path + ":" + std::to_string(place.line) + ": " + place.reason + '\n';
      }
      if (count > r.firstUncleanLines.size()) {
        text += "  and " + std::to_string(count - r.firstUncleanLines.size()) + " more\n";
      }
    }
  }
  out.write(text);
}

// One row of the check's table: its item, then a count or a file or line listed under one.
void row(FieldSink& fields, const char* item, std::optional<std::uint64_t> count,
         const std::string* path, std::optional<std::uint64_t> line,
         std::optional<std::string_view> reason) {
  fields.text(item);
  count ? fields.integer(static_cast<std::int64_t>(*count)) : fields.absent();
  path != nullptr ? fields.text(*path) : fields.absent();
  line ? fields.integer(static_cast<std::int64_t>(*line)) : fields.absent();
  reason ? fields.text(*reason) : fields.absent();
  fields.endRow();
}

// One row per count and one per file or line listed under it; the fields a row has not are empty.
Table rowsOf(const LoadCheck& check) {
  Table table;
  table.columns = {"item", "count", "path", "line", "reason"};
  table.rowsName = "items";
  table.rows = [&check](FieldSink& fields) {
    const LoadReport& r = *check.report;
    for (const Entry& entry : kEntries) {
      row(fields, entry.name, countOf(entry, r), nullptr, std::nullopt, std::nullopt);
      if (entry.kind == Entry::files) {
        for (const LoadReport::FileProblem& file : r.*entry.listed) {
          row(fields, entry.listItem, std::nullopt, &file.path, std::nullopt,
              fileProblemText(file));
        }
      } else if (entry.kind == Entry::places) {
        for (const LoadReport::Place& place : r.firstUncleanLines) {
          row(fields, entry.listItem, std::nullopt, &place.path, place.line, place.reason);
        }
      }
    }
  };
  return table;
}

// One object: the verdict, then every count, and the lists of files and lines by name.
void writeJson(const LoadCheck& check, Output& out) {
  const LoadReport& r = *check.report;
  JsonWriter json(out);
  json.beginObject().key("clean").boolean(check.clean);
  for (const Entry& entry : kEntries) {
    switch (entry.kind) {
      case Entry::flag:
        json.key(entry.name).boolean(entry.value(r) != 0);
        break;
      case Entry::count:
      case Entry::aside:
        json.key(entry.name).integer(static_cast<std::int64_t>(entry.value(r)));
        break;
      case Entry::files:
        json.key(entry.listName).beginArray();
        for (const LoadReport::FileProblem& file : r.*entry.listed) {
          json.beginObject().key("path").text(file.path).key("reason").text(fileProblemText(file));
          json.endObject();
        }
        json.endArray();
        break;
      case Entry::places:
        json.key(entry.name).integer(static_cast<std::int64_t>(entry.value(r)));
        json.key(entry.listName).beginArray();
        for (const LoadReport::Place& place : r.firstUncleanLines) {
          json.beginObject().key("path").text(place.path);
          json.key("line").integer(static_cast<std::int64_t>(place.line));
          json.key("reason").text(place.reason).endObject();
        }
        json.endArray();
        break;
    }
  }
  json.endObject().endDocument();
}

}  // namespace

const AnswerWriters<LoadCheck> kLoadCheckWriters = {writeText, rowsOf, nullptr, writeJson};
