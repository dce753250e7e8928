// The demo plug-in's level as a host meets it: a full chord (as many notes as it has voices) at
// every setting of its knobs, swept from end to end, peaks under full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plugin/effect/effect_fixture.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;
constexpr int kHeldBlocks = 48000 / 4 / kBlock;    // a quarter of a second
constexpr int kReleasedBlocks = 48000 / 10 / kBlock;

// As many notes as the main container has voices: low enough for the lowest cutoff to ring
// with them, and in the middle of the keys.
const std::vector<int> kChords[] = {{36, 43, 48, 52, 55, 60}, {60, 64, 67, 72, 76, 79}};

VstInt32 ParameterIndex(EffectHost& host, const std::string& name) {
  for (VstInt32 index = 0; index < host.effect()->numParams; ++index) {
    if (host.Text(effGetParamName, index) == name) return index;
  }
  ADD_FAILURE() << "no parameter " << name;
  return 0;
}

// The largest sample of either channel while the chord is held and as it is let go, from a
// fresh start.
float ChordPeak(EffectHost& host, const std::vector<int>& chord) {
  host.Suspend();
  host.Resume();
  std::vector<VstMidiEvent> on;
  std::vector<VstMidiEvent> off;
  for (const int note : chord) {
    on.push_back(Midi(0, 0x90, note, 127));
    off.push_back(Midi(0, 0x80, note, 0));
  }
  float peak = 0.0f;
  for (int block = 0; block < kHeldBlocks + kReleasedBlocks; ++block) {
    if (block == 0) host.SendMidi(on);
    if (block == kHeldBlocks) host.SendMidi(off);
    std::vector<std::vector<float>> outputs(2, std::vector<float>(kBlock));
    host.Run(outputs);
    for (const auto& channel : outputs) {
      for (const float sample : channel) peak = std::max(peak, std::fabs(sample));
    }
  }
  return peak;
}

TEST(DemoLevelTest, AFullChordStaysUnderFullScaleAtEverySettingOfTheKnobs) {
  EffectHost host;
  host.Open(OV_DEMO_PLUGIN, kBlock);
  const VstInt32 cutoff = ParameterIndex(host, "Cutoff");
  const VstInt32 resonance = ParameterIndex(host, "Resonance");
  const VstInt32 release = ParameterIndex(host, "Release");
  const VstInt32 volume = ParameterIndex(host, "Volume");
  for (const auto& chord : kChords) {
    for (const float v : {0.5f, 1.0f}) {
      for (const float l : {0.0f, 1.0f}) {
        for (const float r : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
          for (int step = 0; step <= 16; ++step) {
            const float c = static_cast<float>(step) / 16.0f;
            host.setParameter(cutoff, c);
            host.setParameter(resonance, r);
            host.setParameter(release, l);
            host.setParameter(volume, v);
            EXPECT_LT(ChordPeak(host, chord), 1.0f)
                << "cutoff " << c << ", resonance " << r << ", release " << l << ", volume " << v << ", chord from "
                << chord.front();
          }
        }
      }
    }
  }
}

// Below its limit the staging is a fixed gain, and it keeps the presets well audible: a note
// peaks at half its level with the Volume knob at half its setting.
TEST(DemoLevelTest, APresetsNoteKeepsItsSoundAtAFixedGain) {
  EffectHost host;
  host.Open(OV_DEMO_PLUGIN, kBlock);
  const VstInt32 volume = ParameterIndex(host, "Volume");
  for (VstInt32 program = 0; program < host.effect()->numPrograms; ++program) {
    SCOPED_TRACE(host.Text(effGetProgramNameIndexed, program, -1));
    host.dispatch(effSetProgram, 0, program);
    const float full = ChordPeak(host, {60});
    EXPECT_GT(full, 0.05f);
    host.setParameter(volume, host.getParameter(volume) / 2.0f);
    EXPECT_NEAR(ChordPeak(host, {60}), full / 2.0f, full * 0.01f);
  }
}

}  // namespace
}  // namespace effect_test
