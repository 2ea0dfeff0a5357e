#include "format/load_check_writer.h"

#include <string>
#include <vector>

#include "format/delimited_writer.h"
#include "format/file_problem_text.h"
#include "format/json_writer.h"

namespace {

using FileProblems = std::vector<LoadReport::FileProblem>;

std::uint64_t repeatsDropped(const LoadReport& r) {
  return r.dataLines - r.emptyLines - r.tradesKept;
}

void writeText(const LoadReport& r, Output& out) {
  std::string text;
  const auto line = [&text](const std::string& content) { text += content + '\n'; };
  const auto listed = [&line](const FileProblems& files) {
    for (const LoadReport::FileProblem& file : files) line("  " + file.path + ": " + fileProblemText(file));
  };
  line(std::string("Code index: ") + (r.codeIndexRead ? "read" : "not read"));
  line("Sales indexes read: " + std::to_string(r.salesIndexesRead));
  line("Index files skipped: " + std::to_string(r.skippedIndexes.size()));
  listed(r.skippedIndexes);
  line("Sales files read: " + std::to_string(r.salesFilesRead));
  line("Sales files skipped: " + std::to_string(r.skippedSalesFiles.size()));
  listed(r.skippedSalesFiles);
  line("Files cut short by a read error: " + std::to_string(r.readErrors.size()));
  listed(r.readErrors);
  line("Data lines read: " + std::to_string(r.dataLines) + " (" + std::to_string(r.emptyLines) +
       " empty)");
  line("Trades kept: " + std::to_string(r.tradesKept));
  line("Repeats dropped: " + std::to_string(repeatsDropped(r)));
  line("Lines that did not read cleanly: " + std::to_string(r.uncleanLines));
  for (const LoadReport::Place& place : r.firstUncleanLines) {
    line("  " + place.path + ":" + std::to_string(place.line) + ": " + place.reason);
  }
  if (r.uncleanLines > r.firstUncleanLines.size()) {
    line("  and " + std::to_string(r.uncleanLines - r.firstUncleanLines.size()) + " more");
  }
  out.write(text);
}

void writeDelimited(const LoadReport& r, Format format, Output& out) {
  DelimitedWriter rows(out, format);
  rows.header({"item", "count", "path", "line", "reason"});
  const auto count = [&rows](const char* item, std::uint64_t value) {
    rows.text(item).integer(static_cast<std::int64_t>(value)).empty().empty().empty().endRow();
  };
  const auto listed = [&rows](const char* item, const FileProblems& files) {
    for (const LoadReport::FileProblem& file : files) {
      rows.text(item).empty().text(file.path).empty().text(fileProblemText(file)).endRow();
    }
  };
  count("code_index_read", r.codeIndexRead ? 1 : 0);
  count("sales_indexes_read", r.salesIndexesRead);
  count("index_files_skipped", r.skippedIndexes.size());
  listed("skipped_index", r.skippedIndexes);
  count("sales_files_read", r.salesFilesRead);
  count("sales_files_skipped", r.skippedSalesFiles.size());
  listed("skipped_sales_file", r.skippedSalesFiles);
  count("files_cut_short", r.readErrors.size());
  listed("read_error", r.readErrors);
  count("data_lines", r.dataLines);
  count("empty_lines", r.emptyLines);
  count("trades_kept", r.tradesKept);
  count("repeats_dropped", repeatsDropped(r));
  count("unclean_lines", r.uncleanLines);
  for (const LoadReport::Place& place : r.firstUncleanLines) {
    rows.text("unclean_line").empty().text(place.path);
    rows.integer(static_cast<std::int64_t>(place.line)).text(place.reason).endRow();
  }
}

void writeJson(const LoadCheck& check, Output& out) {
  const LoadReport& r = *check.report;
  JsonWriter json(out);
  const auto count = [&json](const char* name, std::uint64_t value) {
    json.key(name).integer(static_cast<std::int64_t>(value));
  };
  const auto listed = [&json](const char* name, const FileProblems& files) {
    json.key(name).beginArray();
    for (const LoadReport::FileProblem& file : files) {
      json.beginObject().key("path").text(file.path).key("reason").text(fileProblemText(file));
      json.endObject();
    }
    json.endArray();
  };
  json.beginObject().key("clean").boolean(check.clean);
  json.key("code_index_read").boolean(r.codeIndexRead);
  count("sales_indexes_read", r.salesIndexesRead);
  listed("skipped_indexes", r.skippedIndexes);
  count("sales_files_read", r.salesFilesRead);
  listed("skipped_sales_files", r.skippedSalesFiles);
  listed("read_errors", r.readErrors);
  count("data_lines", r.dataLines);
  count("empty_lines", r.emptyLines);
  count("trades_kept", r.tradesKept);
  count("repeats_dropped", repeatsDropped(r));
  count("unclean_lines", r.uncleanLines);
  json.key("first_unclean_lines").beginArray();
  for (const LoadReport::Place& place : r.firstUncleanLines) {
    json.beginObject().key("path").text(place.path);
    json.key("line").integer(static_cast<std::int64_t>(place.line));
    json.key("reason").text(place.reason).endObject();
  }
  json.endArray().endObject().endDocument();
}

}  // namespace

void writeLoadCheck(const LoadCheck& check, Format format, Output& out) {
  switch (format) {
    case Format::text:
      return writeText(*check.report, out);
    case Format::csv:
    case Format::tsv:
      return writeDelimited(*check.report, format, out);
    case Format::json:
      return writeJson(check, out);
  }
}
