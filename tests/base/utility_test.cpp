/*
 * Checks the free functions of base/utility.h, which the tests call directly, with no fixture or
 * shared setup. Several tests run tables of inputs and expected results, and stream the input into
 * the failure text so that a failing row can be told from the others. The rows sit at the edges:
 * rounding, clamping, empty text and buffers too small for their text. Two tests touch state
 * outside themselves, the process locale and a file in the temporary folder, and restore or remove
 * it before their last checks.
 */
#include "base/utility.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

// The return value reports "nothing changed", not success. Clearing 0x6 in 0x7 leaves 0x1 and
// answers false; clearing it again in 0x1 answers true.
TEST(UtilityTest, SetFlagBitsAnswersWhetherNothingChanged) {
  const struct {
    unsigned flags;
    unsigned mask;
    bool on;
    unsigned result;
    bool unchanged;
  } cases[] = {
      {0x1, 0x6, true, 0x7, false},
      {0x7, 0x6, true, 0x7, true},  // bits already set
      {0x7, 0x6, false, 0x1, false},
      {0x1, 0x6, false, 0x1, true},
  };
  for (const auto& c : cases) {
    // A copy, since SetFlagBits writes its result into the variable it is given and the table is
    // const.
    unsigned flags = c.flags;
    EXPECT_EQ(SetFlagBits(flags, c.mask, c.on), c.unchanged);
    EXPECT_EQ(flags, c.result);
  }
  EXPECT_TRUE(IntsEqual(3, 3));
  EXPECT_FALSE(IntsEqual(3, -3));
}

TEST(UtilityTest, TimeConversionsUseWholeStepsWithoutOverflow) {
  for (const int rate : {2, 22050, 44100, 48000, 96000, 192000}) {
    EXPECT_EQ(SamplesToMs(rate, rate), 1000) << rate;
    // The rates in the list are all even, so half of one is exactly half a second: 11025 samples
    // at 22050 give 500.
    EXPECT_EQ(SamplesToMs(rate / 2, rate), 500) << rate;
    EXPECT_EQ(MsToSamples(1500, rate), rate + rate / 2) << rate;
  }
  EXPECT_EQ(SamplesToMs(44099, 44100), 999);  // whole milliseconds, rounded down
  // 44.1 samples are cut to 44.
  EXPECT_EQ(MsToSamples(1, 44100), 44);
  // Twelve hours at 44.1 kHz: a naive samples * 1000 would overflow.
  EXPECT_EQ(SamplesToMs(44100 * 3600 * 12, 44100), 3600 * 1000 * 12);
  // At one sample per second the true result is 1000 times too large for an int, so it stops at
  // the largest int.
  EXPECT_EQ(SamplesToMs(std::numeric_limits<int>::max(), 1), std::numeric_limits<int>::max());
  EXPECT_EQ(MsToSamples(std::numeric_limits<int>::max(), 192000), std::numeric_limits<int>::max());
  // A rate of zero or less gives 0 in both directions, instead of a division by zero or a negative
  // time.
  EXPECT_EQ(SamplesToMs(100, 0), 0);
  EXPECT_EQ(MsToSamples(100, -1), 0);
}

// The count is in words of four bytes, so 2 covers eight bytes. The ninth shows that nothing past
// the last word is touched.
TEST(UtilityTest, SwapLongsReversesEachWord) {
  unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  SwapLongs(bytes, 2);
  const unsigned char expected[] = {4, 3, 2, 1, 8, 7, 6, 5, 9};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

// Half the smallest normal, 2^-127, is subnormal. Both zeros must answer false, although their
// exponent bits are zero like those of a subnormal.
TEST(UtilityTest, IsDenormalIsTrueForSubnormalsOnly) {
  const struct {
    float value;
    bool denormal;
  } cases[] = {
      {std::numeric_limits<float>::denorm_min(), true},
      {-std::numeric_limits<float>::denorm_min(), true},
      {std::numeric_limits<float>::min() / 2, true},
      {std::numeric_limits<float>::min(), false},  // 2^-126, the smallest normal
      {0.0f, false},
      {-0.0f, false},
      {1.0f, false},
      {std::numeric_limits<float>::infinity(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDenormal(c.value), c.denormal) << c.value;
}

TEST(UtilityTest, NumberTextsIgnoreTheProcessLocale) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (scripts/setup installs it)";
  }
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the locale really has a decimal comma
  // The three results are taken under the German locale and compared only after "C" is back, so a
  // failing comparison can't leave the decimal comma to later tests.
  const std::string text = FloatToText(2.5);
  const double value = StringToDouble("2.5");
  // The fraction .0625 is 1/16, exact in binary and only four decimals long, so the round trip can
  // be compared for equality.
  const double reread = StringToDouble(FloatToText(-1234.0625));
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(text, "2.5");
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(reread, -1234.0625);
}

// The values are rounded to six decimals before zeros are dropped: 0.0000006 becomes 0.000001,
// while 1e-7 becomes 0. Zeros before the point stay, as in 100.
TEST(UtilityTest, FloatToTextDropsTrailingZerosAndThePoint) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2.5, "2.5"},     {100.0, "100"},  {0.0, "0"},         {-1.25, "-1.25"},
      {0.1, "0.1"},     {1e-7, "0"},     {0.0000006, "0.000001"}, {123456.789, "123456.789"},
      {1e15, "1000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
  EXPECT_EQ(IntToText(-42), "-42");
  // The smallest int has no positive counterpart, so a conversion that negates first would
  // overflow here.
  EXPECT_EQ(IntToText(std::numeric_limits<int>::min()), "-2147483648");
}

TEST(UtilityTest, StringConversionsReadTheLeadingNumber) {
  EXPECT_EQ(StringToDouble("  3.75 V"), 3.75);
  EXPECT_EQ(StringToDouble("x"), 0.0);
  // The comma ends the number, so only -12 is read.
  EXPECT_EQ(StringToInt(" -12,5", 10), -12);
  EXPECT_EQ(StringToInt("7f", 16), 127);
  EXPECT_EQ(StringToInt("", 10), 0);
}

TEST(UtilityTest, FileNameHelpers) {
  const struct {
    const char* path;
    const char* withoutExtension;
    const char* extension;
  } cases[] = {
      {"x.WAV", "x", "wav"},
      {"dir/file.tar.gz", "dir/file.tar", "gz"},
      {"my.folder\\file", "my.folder\\file", ""},  // the only dot is in a folder name
      {"my.folder/file", "my.folder/file", ""},
      {".txt", ".txt", ""},                         // the only dot begins the name
      {"dir\\.cfg", "dir\\", "cfg"},
      {"noext", "noext", ""},
      {"trailing.", "trailing", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveFileExtension(c.path), c.withoutExtension) << c.path;
    EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
    // A name that ends in a dot counts as having no extension, because the text after the dot is
    // empty.
    EXPECT_EQ(HasFileExtension(c.path), *c.extension != '\0') << c.path;
  }

  EXPECT_EQ(GetFileName("x\\y\\lib.dll"), "lib.dll");
  EXPECT_EQ(GetFileName("x/y/lib.dll"), "x/y/lib.dll");  // only the backslash counts
  EXPECT_EQ(GetFileName("lib.dll"), "lib.dll");

  EXPECT_EQ(JoinPath("C:\\Modules", "\\Pad.ovp"), "C:\\Modules\\Pad.ovp");
  EXPECT_EQ(JoinPath("C:\\Modules\\", "Pad.ovp"), "C:\\Modules\\Pad.ovp");
  EXPECT_EQ(JoinPath("C:\\Modules\\", "\\\\Pad.ovp"), "C:\\Modules\\\\Pad.ovp");  // one backslash goes
}

TEST(UtilityTest, FileExistsForReadableFilesOnly) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // The process id keeps test runs at the same time from sharing one file.
  const std::filesystem::path file = folder / ("ov-utility-test-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // looked for.
  std::ofstream(file) << "x";
  EXPECT_TRUE(FileExists(file.string()));
  std::filesystem::remove(file);
  EXPECT_FALSE(FileExists(file.string()));
  EXPECT_FALSE(FileExists(folder.string()));
  EXPECT_FALSE(FileExists(""));
}

TEST(UtilityTest, MakeFourCharCodePadsWithBlanksAndTakesSignedBytes) {
  // The first character lands in the highest byte: 'O' is 0x4F, 'V' 0x56, 'd' 0x64 and 'c' 0x63.
  EXPECT_EQ(MakeFourCharCode("OVdc"), 0x4F566463);
  EXPECT_EQ(MakeFourCharCode("ab"), 0x61622020);
  EXPECT_EQ(MakeFourCharCode(""), 0x20202020);
  EXPECT_EQ(MakeFourCharCode("abcdef"), 0x61626364);
  // Bytes of 128 and more count as negative: ((-1 * 256 + 'a') * 256 + ' ') * 256 + ' '.
  EXPECT_EQ(MakeFourCharCode("\xFF" "a"), -10412000);
  // (((-128 * 256 - 128) * 256 - 128) * 256 - 128) wraps in 32 bits.
  EXPECT_EQ(MakeFourCharCode("\x80\x80\x80\x80"), 0x7F7F7F80);
}

TEST(UtilityTest, CopyToCharBufferAlwaysEndsWithAZeroByte) {
  char buffer[21];
  // Filling the buffer first makes a missing zero byte show up; 21 bytes hold 20 characters and
  // the zero.
  std::memset(buffer, 'x', sizeof buffer);
  CopyToCharBuffer("abcdefghijklmnopqrstuvwxyz0123", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefghijklmnopqrst");

  CopyToCharBuffer("", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  CopyToCharBuffer("abc", buffer, 1);
  EXPECT_STREQ(buffer, "");
  buffer[0] = 'k';
  CopyToCharBuffer("abc", buffer, 0);  // no room even for the zero byte: nothing is written
  EXPECT_EQ(buffer[0], 'k');
}

// At most 499 characters come through, so 499 and 500 are the lengths on either side of the limit.
TEST(UtilityTest, ToStdStringCutsLongTexts) {
  EXPECT_EQ(ToStdString(std::string(499, 'a')).size(), 499u);
  EXPECT_EQ(ToStdString(std::string(500, 'a')).size(), 499u);
  EXPECT_EQ(ToStdString(std::string(3, 'a')), "aaa");
}

}  // namespace
