#include "app/console.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct IntegerCase {
  const char* line;
  std::int32_t expected;
};

TEST(Console, AskIntegerTakesTheNumberAtTheStartOfTheLine) {
  const IntegerCase cases[] = {
      {"3", 3},
      {" 3", 3},
      {"\t3", 3},
      {"3abc", 3},
      {"3 4", 3},
      {"3.9", 3},
      {"+3", 3},
      {"007", 7},
      {"-1", -1},
      {"0x1F", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const IntegerCase& c : cases) {
    std::istringstream in(std::string(c.line) + "\n");
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.askInteger("Option: "), c.expected) << c.line;
    EXPECT_EQ(out.str(), "Option: ") << c.line;
  }
}

TEST(Console, AskIntegerRepeatsThePromptAfterEachLineWithoutANumber) {
  const char* rejected[] = {"2147483648", "99999999999", "-2147483649", "", "   ", "abc", "+", "-"};
  for (const char* line : rejected) {
    std::istringstream in(std::string(line) + "\n2\n");
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.askInteger("Option: "), 2) << '"' << line << '"';
    EXPECT_EQ(out.str(), "Option: Error: Please enter a numeric value.\nOption: ")
        << '"' << line << '"';
  }
}

TEST(Console, EndOfInputWritesOneLineEndAndGivesNoResult) {
  {
    std::istringstream in("");
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.askInteger("Option: "), std::nullopt);
    EXPECT_EQ(out.str(), "Option: \n");
    EXPECT_TRUE(console.inputEnded());
  }
  {
    std::istringstream in("abc");  // a last line without LF is still a line
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.askInteger("Option: "), std::nullopt);
    EXPECT_EQ(out.str(), "Option: Error: Please enter a numeric value.\nOption: \n");
  }
  {
    std::istringstream in("ABC");
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.ask("Enter stock code: "), std::string("ABC"));
    EXPECT_FALSE(console.inputEnded());
    EXPECT_EQ(console.ask("Enter date (dd/mm/yyyy): "), std::nullopt);
    EXPECT_EQ(out.str(), "Enter stock code: Enter date (dd/mm/yyyy): \n");
  }
}

TEST(Console, AskKeepsTheWholeLineAsTyped) {
  std::istringstream in(" abc \t\n\n");
  std::ostringstream out;
  Console console(in, out);
  EXPECT_EQ(console.ask("? "), std::string(" abc \t"));
  EXPECT_EQ(console.ask("? "), std::string());
}

}  // namespace
