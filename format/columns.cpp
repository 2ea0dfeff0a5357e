#include "format/columns.h"

#include <algorithm>

void writeColumns(Output& out, const std::vector<std::vector<std::string>>& rows,
                  const std::vector<bool>& rightAligned) {
  std::vector<std::size_t> widths(rightAligned.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string padding(widths[c] - row[c].size(), ' ');
      if (c > 0) line += "  ";
      const bool last = c + 1 == row.size();
      line += rightAligned[c] ? padding + row[c] : row[c] + (last ? "" : padding);
    }
    line += '\n';
    out.write(line);
  }
}
