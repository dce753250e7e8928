/*
 * Checks the helpers that MIDI modules share: the on/off threshold with hysteresis, the joining of
 * two 7-bit controller halves into a level, and the table of controller names.
 */
#include <gtest/gtest.h>

#include "modules/midi/midi_shared.h"

namespace {

TEST(MidiShared, LogicStateHasHysteresis) {
  struct Step {
    float level;
    bool changed;
    bool state;
  };
  // One state runs through all steps, so their order matters: 0.3 does not switch it on, yet the
  // lower 0.2 does not switch it off.
  const Step steps[] = {{0.3f, false, false}, {0.34f, true, true}, {0.2f, false, true}, {0.16f, true, false}};
  bool state = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.level);
    EXPECT_EQ(UpdateLogicState(step.level, state), step.changed);
    EXPECT_EQ(state, step.state);
  }
}

TEST(MidiShared, ControllerHalvesMakeFourteenBitLevels) {
  short value = 0;
  SetControllerMsb(value, 64);
  EXPECT_FLOAT_EQ(ControllerToLevel(value), 8192.0f / 16256.0f);
  SetControllerLsb(value, 127);
  EXPECT_FLOAT_EQ(ControllerToLevel(value), 8319.0f / 16256.0f);
  SetControllerMsb(value, 127);
  SetControllerLsb(value, 0);
  // 127 * 128 + 0 = 16256, the divisor itself, so full scale is exactly 1.
  EXPECT_EQ(ControllerToLevel(value), 1.0f);
}

TEST(MidiShared, ControllerNamesComeFromTheListText) {
  BuildControllerNames();
  const auto& names = MidiControllerNames();
  EXPECT_EQ(names[0], "0 - Bank Select");
  EXPECT_EQ(names[3], "3");
  EXPECT_EQ(names[7], "7 - Volume");
  EXPECT_EQ(names[98], " 98");
  EXPECT_EQ(names[99], "98/99 - NRPN");
  EXPECT_EQ(names[127], "127 - Polyphonic");
  // A second build must leave the names as they are.
  BuildControllerNames();
  EXPECT_EQ(names[99], "98/99 - NRPN");
}

}  // namespace
