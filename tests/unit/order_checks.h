#pragma once

// Assertions for the total orders of the value types: exactly one of <, ==, > holds for any two
// values, and each comparison agrees with the others.

#include <gtest/gtest.h>

#include <string>

// `earlier` is strictly less than `later`, seen from both sides.
template <typename T>
void expectStrictlyBefore(const T& earlier, const T& later, const std::string& row) {
  EXPECT_TRUE(earlier < later) << row;
  EXPECT_FALSE(earlier > later) << row;
  EXPECT_TRUE(later > earlier) << row;
  EXPECT_FALSE(later < earlier) << row;
  EXPECT_FALSE(earlier == later) << row;
}

// `a` and `b` are equal: neither is less or greater.
template <typename T>
void expectEqualInOrder(const T& a, const T& b) {
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a > b);
}
