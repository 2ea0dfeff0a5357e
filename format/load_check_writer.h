#pragma once

// What loading read and skipped, written in any format. Text: the counts line by line, each
// skipped file and each line that did not read cleanly indented under its count. csv and tsv:
// the header item,count,path,line,reason, one row per count (its item names it, such as
// sales_files_read) and one row per file or line under it (skipped_index, skipped_sales_file,
// read_error, unclean_line with its line and the reason it did not read cleanly), so a
// spreadsheet filters them by item. json: one object with "clean", every count and the lists of
// skipped files and unclean lines. The things told are one list that every form walks.
// O(files and lines listed).

#include "answer/load_check.h"
#include "format/answer_writers.h"

extern const AnswerWriters<LoadCheck> kLoadCheckWriters;
