#pragma once

// Text for people in aligned columns two blanks apart, each as wide as its widest cell: columns
// flagged right-aligned (numbers) are padded on the left, the others on the right, and the last
// cell of a line is never padded on its right. Widths are columns on a terminal, not bytes, so
// a code of accented letters lines up under one of plain ones. The cells are asked for twice,
// once to measure the columns and once to write them, so no table of strings is held: a listing
// of every stock of a wide market costs its answer alone. O(cells).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/output.h"

// Writes `rows` lines; cell(row, column) gives the text of each cell.
void writeColumns(Output& out, std::size_t rows, const std::vector<bool>& rightAligned,
                  const std::function<std::string(std::size_t row, std::size_t column)>& cell);

// The columns `text` takes on a terminal, read as UTF-8 whatever the locale: a character one
// column, a combining mark or a zero-width character none, a wide East Asian character or emoji
// two, and each byte that is not part of a well-formed UTF-8 character one (a terminal shows it
// as one replacement character). O(bytes).
std::size_t displayWidth(std::string_view text);

// The bytes of the longest start of `text` that takes at most `columns` columns and ends at a
// character's end. O(bytes).
std::size_t prefixWithin(std::string_view text, std::size_t columns);
