// The SoundFont panels' value text: where the file name ends, maps of both forms, short and
// damaged maps, and the written form.
#include "modules/files/soundfont_channel_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SoundFontChannelMap, TheFileNameEndsAtTheFirstComma) {
  struct Case {
    const char* text;
    const char* file_name;
    const char* map;
  };
  for (const Case& c : {Case{"piano", "piano", ""}, Case{"piano,  0   0 1,", "piano", ",  0   0 1,"},
                        Case{",  0   0 1,", ",  0   0 1,", ""}, Case{"", "", ""}}) {
    SCOPED_TRACE(c.text);
    const SoundFontValueText split = SplitSoundFontValueText(c.text);
    EXPECT_EQ(split.file_name, c.file_name);
    EXPECT_EQ(split.map, c.map);
  }
}

TEST(SoundFontChannelMap, MapsOfBothFormsAndDamagedOnes) {
  SoundFontChannelTable table{};
  table[0] = {.program = 5, .bank = 0, .on = 1};
  table[9] = {.program = -1, .bank = 128, .on = 0};
  table[15] = {.program = 127, .bank = 3, .on = 1};
  const std::string map = FormatChannelMap(table);
  ASSERT_EQ(map.size(), 161u);
  EXPECT_EQ(map.substr(0, 21), ",  0   5 1,  0   0 1,");
  EXPECT_EQ(map.substr(90, 10), ",128  -1 0");
  EXPECT_EQ(ParseChannelMap(map), table);

  // The older form has no on digits: every channel is on.
  std::string old_form;
  for (int channel = 0; channel < 16; ++channel) old_form += channel == 2 ? ",  7  12" : ",  0   0";
  const std::optional<SoundFontChannelTable> old_table = ParseChannelMap(old_form + ",");
  ASSERT_TRUE(old_table);
  EXPECT_EQ((*old_table)[2], (SoundFontChannelRecord{.program = 12, .bank = 7, .on = 1}));
  EXPECT_EQ((*old_table)[15].on, 1);

  EXPECT_EQ(ParseChannelMap(map.substr(0, 127)), std::nullopt);
  // Items without commas, numbers out of range, letters: the bank byte as the map stores it, a
  // program outside 0-127 none, so that the map written again keeps its width.
  const std::optional<SoundFontChannelTable> damaged = ParseChannelMap("," + std::string(127, '9'));
  ASSERT_TRUE(damaged);
  EXPECT_EQ((*damaged)[0], (SoundFontChannelRecord{.program = -1, .bank = 999 % 256, .on = 1}));
  EXPECT_EQ(FormatChannelMap(*damaged).size(), 161u);
  EXPECT_EQ((*damaged)[1], (SoundFontChannelRecord{.program = 0, .bank = 0, .on = 1}));
  EXPECT_TRUE(ParseChannelMap("," + std::string(200, 'x')));
}

}  // namespace
