#include "format/answer_stream.h"

#include <cassert>

#include "format/table.h"

void AnswerStream::beginTable(const std::vector<std::string_view>& columns, Output& out) {
  assert(written == Format::csv || written == Format::tsv);
  if (columnsWritten) {
    assert(*columnsWritten == columns);
    return;
  }
  columnsWritten = columns;
  if (header) writeDelimitedHeader(columns, written, out);
}
