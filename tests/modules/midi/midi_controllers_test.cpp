// "Controllers": 14-bit slots and the bender.
#include <gtest/gtest.h>

#include "modules/midi/ug_midi_controllers.h"
#include "support/engine_bench.h"

namespace {

class ControllersTest : public ::testing::Test {
 protected:
  // Members are initialized before this body runs, so the probes are already attached when the
  // four slot Types are set to 1, 7, -1 and 1.
  ControllersTest() {
    bench.SetFixed(controllers, ug_midi_controllers::kFirstType, "1");
    bench.SetFixed(controllers, ug_midi_controllers::kFirstType + 1, "7");
    bench.SetFixed(controllers, ug_midi_controllers::kFirstType + 2, "-1");
    bench.SetFixed(controllers, ug_midi_controllers::kFirstType + 3, "1");
  }
  // The output's value once its ramp ended.
  float After(int status, int d1, int d2, int output) {
    // The status goes in the low byte and the data bytes above it: 0xB0, 1, 64 becomes 0x4001B0.
    feed.Send(bench.Now(), status | d1 << 8 | d2 << 16);
    bench.Run(2048);
    return probes[output]->GetSamples().back();
  }

  engine_test::EngineBench bench;
  ug_midi_controllers& controllers = bench.Add<ug_midi_controllers>();
  engine_test::MidiFeed& feed = bench.FeedMidi(controllers, "MIDI In");
  // The order fixes the index passed to After: 0 is aftertouch, 1 the bender, and 2 to 5 the four
  // slots.
  engine_test::AudioProbe* probes[6] = {
      &bench.Capture(controllers, ug_midi_controllers::kAftertouch),
      &bench.Capture(controllers, ug_midi_controllers::kBender),
      &bench.Capture(controllers, ug_midi_controllers::kFirstController),
      &bench.Capture(controllers, ug_midi_controllers::kFirstController + 1),
      &bench.Capture(controllers, ug_midi_controllers::kFirstController + 2),
      &bench.Capture(controllers, ug_midi_controllers::kFirstController + 3)};
};

TEST_F(ControllersTest, AnMsbThenItsLsbGiveFourteenBits) {
  // The MSB counts 128ths of the range: 64 * 128 = 8192, and 127 * 128 = 16256 is full scale.
  EXPECT_FLOAT_EQ(After(0xB0, 1, 64, 2), 8192.0f / 16256.0f);
  // Controller 33 is 1 + 32, the LSB of controller 1. The MSB stays, so 8192 + 127 = 8319.
  EXPECT_FLOAT_EQ(After(0xB0, 33, 127, 2), 8319.0f / 16256.0f);
  EXPECT_FLOAT_EQ(probes[5]->GetSamples().back(), 8319.0f / 16256.0f);  // same Type, same value
}

TEST_F(ControllersTest, SlotsTakeOnlyTheirOwnLsb) {
  EXPECT_FLOAT_EQ(After(0xB0, 39, 127, 3), 127.0f / 16256.0f);  // Type 7 takes 39
  // The LSB number is Type + 32, and -1 + 32 = 31.
  EXPECT_FLOAT_EQ(After(0xB0, 31, 5, 4), 5.0f / 16256.0f);     // "<none>" takes 31 as LSB
}

TEST_F(ControllersTest, TheBenderSpansMinusOneToJustUnderOne) {
  EXPECT_FLOAT_EQ(After(0xE0, 0, 0, 1), -1.0f);
  // The centre is 64 * 128 = 8192, which must give exactly no bend.
  EXPECT_FLOAT_EQ(After(0xE0, 0, 64, 1), 0.0f);
}

}  // namespace
