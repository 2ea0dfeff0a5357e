/*
 * Feeds an Output whose buffer is only a few bytes long, with a receiver that either collects the
 * pieces or refuses them, and checks the result of finish.
 */
#include "format/output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Output, PiecesLargerThanTheBufferArriveWholeAndInOrder) {
  std::string text;
  Output out(
      [&text](std::string_view piece) {
        text += piece;
        return true;
      },
      8);
  out.write("abc");
  out.write(std::string(20, 'x'));
  // The 30 bytes exceed the buffer of 8; advance takes the pointer just past the last byte filled
  // in, and put continues from there.
  char* at = out.room(30);
  for (int i = 0; i < 30; ++i) *at++ = 'y';
  out.advance(at);
  out.put('z');
  EXPECT_TRUE(out.finish());
  EXPECT_EQ(text, "abc" + std::string(20, 'x') + std::string(30, 'y') + "z");
}

TEST(Output, AFailedPieceFailsTheOutputAndNothingMoreIsHandedOn) {
  int pieces = 0;
  Output out(
      [&pieces](std::string_view) {
        ++pieces;
        return false;
      },
      4);
  out.write("abcdef");
  out.write("ghijkl");
  EXPECT_FALSE(out.finish());
  // Twelve bytes cannot fit a buffer of 4, so a single call shows that the first false stopped all
  // later pieces.
  EXPECT_EQ(pieces, 1);
}

}  // namespace
