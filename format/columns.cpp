#include "format/columns.h"

#include <algorithm>

void writeColumns(Output& out, std::size_t rows, const std::vector<bool>& rightAligned,
                  const std::function<std::string(std::size_t row, std::size_t column)>& cell) {
  const std::size_t columns = rightAligned.size();
  std::vector<std::size_t> widths(columns, 0);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], cell(r, c).size());
  }
  std::string line;
  for (std::size_t r = 0; r < rows; ++r) {
    line.clear();
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string text = cell(r, c);
      const std::size_t padding = widths[c] - text.size();
      if (c > 0) line += "  ";
      if (rightAligned[c]) line.append(padding, ' ');
      line += text;
      if (!rightAligned[c] && c + 1 < columns) line.append(padding, ' ');
    }
    line += '\n';
    out.write(line);
  }
}
