#pragma once

// What a writer writes, gathered into one string, so that a test compares it whole: `collected`
// for a writer that takes the output alone, `written` for an answer's writers, given the value
// and the format. The sink never fails, so the output must finish well.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "format/answer_writers.h"
#include "format/format.h"
#include "format/output.h"

// What write(out) hands to `out`.
template <typename Write>
std::string collected(Write write) {
  std::string text;
  Output out([&text](std::string_view piece) {
    text += piece;
    return true;
  });
  write(out);
  EXPECT_TRUE(out.finish());
  return text;
}

// What the answer's `writers` write of `value` in `format`.
template <typename Value>
std::string written(const Value& value, Format format, const AnswerWriters<Value>& writers) {
  return collected([&](Output& out) { writeAnswer(writers, value, format, out); });
}
