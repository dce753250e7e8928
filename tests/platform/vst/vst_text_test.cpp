// The cut of every text handed to a host: never inside a UTF-8 character, and byte-wise for text
// that is not UTF-8 where it is cut.
#include <gtest/gtest.h>

#include <string>

#include "platform/vst/vst_text.h"

namespace {

// Runs a table of texts through VstTextCutLength, which counts the bytes to keep, and
// copyVstString, which must leave exactly that prefix in a host's buffer. With 23 P's and a
// two-byte letter, a limit of 24 would take the lead byte alone, so 23 bytes are kept. With the
// bytes C0 AF in its place, no valid character is split and all 24 stay.
TEST(VstTextTest, ACutEndsBeforeACharacterItWouldSplit) {
  const std::string p23(23, 'P');
  struct Case {
    const char* what;
    std::string text;
    std::size_t limit;
    std::size_t kept;
  };
  const Case cases[] = {
      {"ascii", std::string(30, 'a'), 24, 24},
      {"short enough", p23 + "\xC3\xBC", 25, 25},
      {"two bytes split", p23 + "\xC3\xBC", 24, 23},
      {"two bytes whole before the cut", p23 + "\xC3\xBC" + "x", 25, 25},
      {"three bytes split after one", p23 + "\xE6\x97\xA5", 24, 23},
      {"three bytes split after two", p23 + "\xE6\x97\xA5", 25, 23},
      {"three bytes whole", p23 + "\xE6\x97\xA5" + "x", 26, 26},
      {"four bytes split after three", std::string(21, 'P') + "\xF0\x9F\x8E\xB9", 24, 21},
      {"four bytes whole", std::string(20, 'P') + "\xF0\x9F\x8E\xB9" + "x", 24, 24},
      {"a character at the very start", "\xE6\x97\xA5", 2, 0},
      {"latin-1 letter before the cut", p23 + "\xE9" + "x", 24, 24},
      {"latin-1 letters across the cut", p23 + "\xE9\xA9" + "x", 24, 24},
      {"latin-1 letter that looks like a lead", p23 + "\xC3" + "x", 24, 24},
      {"overlong form", p23 + "\xC0\xAF", 24, 24},
      {"surrogate", p23 + "\xED\xA0\x80", 24, 24},
      {"past the last code point", p23 + "\xF4\x90\x80\x80", 24, 24},
      {"a stray continuation", p23 + "\x80\x80", 24, 24},
      {"nothing kept", "abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VstTextCutLength(c.text, c.limit), c.kept);
    // One byte beyond the limit leaves room for the terminator; the 'z' filling makes a missing
    // terminator show up as extra letters in the comparison below.
    std::string buffer(c.limit + 1, 'z');
    copyVstString(buffer.data(), c.text, c.limit);
    EXPECT_EQ(std::string(buffer.c_str()), c.text.substr(0, c.kept));
  }
}

}  // namespace
