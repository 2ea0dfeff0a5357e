#pragma once

// A broken REQUIRES stops the program where the code asserts it, so a caller's mistake is not
// answered with a wrong value. A build with the assertions compiled out (NDEBUG, as in Release)
// cannot show that and skips the test; the Debug build of `make check-sanitize` runs it.

#include <gtest/gtest.h>

#ifdef NDEBUG
// The statement is compiled, so what it names stays used, but never run.
#define EXPECT_REQUIRES_BROKEN(statement) \
  if (false) {                            \
    statement;                            \
  }                                       \
  GTEST_SKIP() << "assertions are compiled out of this build"
#else
#define EXPECT_REQUIRES_BROKEN(statement) EXPECT_DEATH(statement, "Assertion")
#endif
