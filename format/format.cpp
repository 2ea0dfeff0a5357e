/*
 * Turns a format's word into its enumerator and an enumerator into a file extension. The match is
 * exact, so "CSV" gives nothing.
 */
#include "format/format.h"

std::optional<Format> formatNamed(std::string_view name) {
  if (name == "text") return Format::text;
  if (name == "csv") return Format::csv;
  if (name == "tsv") return Format::tsv;
  if (name == "json") return Format::json;
  if (name == "ndjson") return Format::ndjson;
  return std::nullopt;
}

const char* reportExtension(Format format) {
  switch (format) {
    case Format::tsv:
      return ".tsv";
    case Format::json:
      return ".json";
    case Format::ndjson:
      return ".ndjson";
    // Text has no extension of its own and leaves the switch with csv.
    case Format::text:
    case Format::csv:
      break;
  }
  return ".csv";
}
