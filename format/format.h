#pragma once

// The forms an answer can be written in: text for people (the menu's blocks and the one-shot
// answers as they always were), and csv, tsv, json and ndjson for programs (ndjson: one flat JSON
// object per row, keyed by the csv header's names). O(1).

#include <optional>
#include <string_view>

enum class Format { text, csv, tsv, json, ndjson };

// The format of a --format word ("text", "csv", "tsv", "json", "ndjson"); nothing for any other
// word.
std::optional<Format> formatNamed(std::string_view name);

// The file name extension of a report in `format`: ".csv" for text and csv, ".tsv", ".json",
// ".ndjson".
const char* reportExtension(Format format);
