#pragma once

// Text for people in aligned columns two blanks apart, each as wide as its widest cell: columns
// flagged right-aligned (numbers) are padded on the left, the others on the right, and the last
// cell of a line is never padded on its right. O(cells).

#include <string>
#include <vector>

#include "format/output.h"

void writeColumns(Output& out, const std::vector<std::vector<std::string>>& rows,
                  const std::vector<bool>& rightAligned);
