#pragma once

// Text for people in aligned columns two blanks apart, each as wide as its widest cell: columns
// flagged right-aligned (numbers) are padded on the left, the others on the right, and the last
// cell of a line is never padded on its right. The cells are asked for twice, once to measure the
// columns and once to write them, so no table of strings is held: a listing of every stock of a
// wide market costs its answer alone. O(cells).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "format/output.h"

// Writes `rows` lines; cell(row, column) gives the text of each cell.
void writeColumns(Output& out, std::size_t rows, const std::vector<bool>& rightAligned,
                  const std::function<std::string(std::size_t row, std::size_t column)>& cell);
