#pragma once

// A market answered in shards (--shard K/N --partial on N machines, then --merge on one): the run
// of a shard writes the rows of its part of each whole-market answer and the lines it would tell
// as records of its partial answer (format/partial_rows.h), and the run of --merge reads those of
// shards 1 to N, refuses a set that is not whole, and writes the answers, the lines and the status
// that one run over the whole market would, through the same writers. The lines of a shard carry
// what puts them back in that run's order: the stage of the run, the question, then the line of
// code_index.txt (as the market opens) or the code (as the answers read their stocks); a line
// about the whole market is told by the first shard alone. Merging costs O(r log r) for r rows.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/diagnostics.h"
#include "app/one_shot.h"
#include "format/partial_rows.h"
#include "load/shard.h"

// The questions of `line` as the start record of a partial answer names them: the answers and
// what chooses the stocks and trades they read, not how they are ordered, cut or written, which
// is the merge's.
std::string partialQuestions(const CommandLine& line);

// Gathers the lines a shard's run tells (DivertedErrors) as lines of its partial answer.
class ShardLines {
 public:
  explicit ShardLines(const ShardCodes& shard) : shard(shard) {}

  // The lines told from now on come up in `stage`, in the answer to the `question`-th question.
  void enter(PartialLine::Stage stage, std::size_t question = 0);
  // Takes a line about `subject`, unless it is about the whole market and this is not the first
  // shard.
  void take(ErrorSubject subject, std::string_view text);
  const std::vector<PartialLine>& lines() const { return gathered; }

 private:
  const ShardCodes& shard;
  PartialLine::Stage stage = PartialLine::Stage::opening;
  std::size_t question = 0;
  std::vector<PartialLine> gathered;
};

// The load report of a shard, `shard`, placed for mergedReport: the code index's problems are
// the first shard's alone.
PlacedReport placedReport(const LoadReport& report, const ShardCodes& shard);

// Reads the partial answers in the files of line.mergeFiles and writes the answers to the
// questions of `line` that they make, as `setting` says, telling their lines in order; the
// status of the run, 1 after telling why the partial answers make no whole set. Reads no market.
int mergeShards(const CommandLine& line, const AnswerSetting& setting);
