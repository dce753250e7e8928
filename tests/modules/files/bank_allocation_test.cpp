// Channel changes and zone lookups run on the audio thread: with the bank loaded they allocate
// nothing, whichever presets the channels switch between.
#include <gtest/gtest.h>

#include <memory>

#include "modules/files/soundfont_bank.h"
#include "reference_bank.h"
#include "support/allocation_counter.h"

namespace {

TEST(SoundFontBankAllocations, ChannelChangesAndLookupsAllocateNothing) {
  CSoundFontBank bank;
  std::unique_ptr<DataFile> file = OpenDiskFile(files_test::kReferenceBank);
  ASSERT_NE(file, nullptr) << files_test::kReferenceBank << " is missing (scripts/setup installs it)";
  ASSERT_EQ(bank.Load(*file), 0);
  int found = 0;
  const long allocations = engine_test::CountAllocations([&] {
    for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) {
      bank.SetBank(channel, channel == 9 ? 128 : 0);
      for (int program = 0; program < 128; ++program) {
        bank.SetProgram(channel, program);
        for (int key = 0; key < 128; key += 3) found += bank.FindZone(channel, key, 100) != nullptr ? 1 : 0;
      }
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(found, 0);
}

}  // namespace
