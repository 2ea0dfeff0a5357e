/*
 * Drives Console through string streams and compares both its answers and the exact text it
 * writes. Prompts, error messages and line ends gather in one output, so each expected string also
 * fixes their order. A C stream with its own read function stands in for a terminal whose read
 * fails, which a string stream cannot show. The last test covers the masking of control bytes on
 * output.
 */
#include "app/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ext/stdio_sync_filebuf.h>
#include <sstream>
#include <string>

namespace {

struct IntegerCase {
  const char* line;
  std::int32_t expected;
};

// Reading stops at the first character that cannot continue a decimal number, so "0x1F" gives 0
// and "3.9" gives 3.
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

// Numbers one past either 32-bit limit are rejected like text, not clamped. The second input line,
// 2, then answers the repeated prompt.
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
    // The line end closes the prompt's line, as no typed Enter did.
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
    // Reading "ABC" already meets the end of the stream, but the console reports the end only once
    // a question gets no line.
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
  // An empty line is an answer, an empty string, unlike the nullopt given at the end of input.
  EXPECT_EQ(console.ask("? "), std::string());
}

// A C stream whose reads give `text` and then fail with EIO, as a terminal that hangs up.
struct FailingRead {
  std::string text;
  // Count of bytes already handed out; it never passes the size of the text.
  std::size_t at = 0;

  static ssize_t read(void* cookie, char* buffer, std::size_t size) {
    FailingRead& input = *static_cast<FailingRead*>(cookie);
    if (input.at == input.text.size()) {
      // The C library reports the errno set here. Returning 0 instead of -1 would mean a normal
      // end of file.
      errno = EIO;
      return -1;
    }
    // A read may ask for less than is left, so the rest waits for the next call.
    const std::size_t taken = std::min(size, input.text.size() - input.at);
    std::memcpy(buffer, input.text.data() + input.at, taken);
    input.at += taken;
    return static_cast<ssize_t>(taken);
  }
};

// A line cut short by a failed read is not known to be whole: it is no answer, and the console
// keeps the error, as for a read that gets nothing at all. Lines read whole before it are kept.
TEST(Console, AReadThatFailsPartWayThroughALineGivesNoResult) {
  const char* inputs[] = {"", "6/3/20", "AXR\n6/3/20"};
  for (const char* given : inputs) {
    FailingRead failing{given};
    // The handlers left null include close, so fclose does not touch the cookie, which lives on
    // the stack.
    cookie_io_functions_t functions{};
    functions.read = &FailingRead::read;
    std::FILE* file = ::fopencookie(&failing, "r", functions);
    ASSERT_NE(file, nullptr);
    {
      // This buffer reads through the C stream itself, so the failure is recorded on the same file
      // that the console is given.
      __gnu_cxx::stdio_sync_filebuf<char> buffer(file);
      std::istream in(&buffer);
      std::ostringstream out;
      Console console(in, out, nullptr, file);
      const std::string text(failing.text);
      // Only the third input holds a whole line, and that line must arrive before the failure
      // does.
      if (text.find('\n') != std::string::npos) {
        EXPECT_EQ(console.ask("? "), text.substr(0, text.find('\n')));
      }
      EXPECT_EQ(console.ask("? "), std::nullopt) << text;
      EXPECT_TRUE(console.inputEnded()) << text;
      EXPECT_EQ(console.inputErrorNumber(), EIO) << text;
      // Unlike a plain end of input, a failed read adds no line end after the prompt.
      EXPECT_EQ(out.str().find('\n'), std::string::npos) << "a line end after a failed read";
    }
    // The inner block has ended, so the buffer, stream and console that use the file are gone
    // before it closes.
    std::fclose(file);
  }
}

// A code that holds control bytes turned the terminal red when written raw.
TEST(Console, MaskedOutputShowsEveryControlByteAsAQuestionMark) {
  // A two-byte C1 control becomes a single question mark, while a no-break space, a lone lead byte
  // and line feeds pass unchanged.
  const struct {
    std::string written;
    std::string shown;
  } cases[] = {
      {"\x01\x1b[31mred", "??[31mred"},
      {"a\tb\rc\x7f", "a?b?c?"},
      {std::string("nul\0byte", 8), "nul?byte"},
      {"C1 \xc2\x9b"
       "31m, not C1 \xc2\xa0",
       "C1 ?31m, not C1 \xc2\xa0"},
      {"\xc3\x89"
       "CU \xe2\xa3\xbf, a lone \xc2",
       "\xc3\x89"
       "CU \xe2\xa3\xbf, a lone \xc2"},
      {"two\nlines\n", "two\nlines\n"},
  };
  for (const auto& [written, shown] : cases) {
    std::istringstream in;
    std::ostringstream out;
    Console console(in, out);
    console.writeText(written);
    // Masking is off until it is asked for.
    EXPECT_EQ(out.str(), written) << "unmasked: " << written;
    console.maskControlBytes(true);
    console.writeText(written);
    console.writeLine(written);
    // The output still holds the first, unmasked text, followed by the two masked writes;
    // writeLine adds the final line feed.
    EXPECT_EQ(out.str(), written + shown + shown + "\n") << written;
  }
}

}  // namespace
