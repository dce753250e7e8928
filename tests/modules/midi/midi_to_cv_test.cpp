// "Midi to CV": pitch, gate gap, bend and glide of the outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/usamp_block.h"
#include "midi_patch.h"
#include "modules/midi/ug_midi_to_cv.h"
#include "support/bench_modules.h"

namespace midi_test {
namespace {

// Records the note cuts it receives, as an envelope of the voice would.
class CutRecorder : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<CutRecorder>(); }
  void HandleEvent(ug_event& event) override {
    if (event.type == UET_NOTE_CUT) cuts.push_back(event.param2);
    ug_base::HandleEvent(event);
  }
  std::vector<int> cuts;
};

class MidiToCvTest : public MidiPatch {
 protected:
  void Build(short polyphony = 1, float portamento = 0.0f) {
    cv = &AddSource<ug_midi_to_cv>(polyphony);
    porta = &Add<engine_test::ConstantFeed>(portamento);
    Connect(*porta, 0, *cv, ug_midi_to_cv::kPortamento);
    FinishBuild();
    Start();
    Run(kHostBlock);
  }
  // Sends at the start of a block, then runs one sample at a time, recording the output.
  std::vector<float> Record(int message, int plug, int samples) {
    feed->Send(master.GetEngineClock(), message);
    std::vector<float> out;
    for (int i = 0; i < samples; ++i) {
      const int position = static_cast<int>(master.GetEngineClock() - master.GetLastGridPoint());
      master.ProcessBlock(1);
      out.push_back(cv->GetPlug(plug)->GetSampleBlock()->GetSample(position % kHostBlock));
    }
    return out;
  }

  ug_midi_to_cv* cv = nullptr;
  engine_test::ConstantFeed* porta = nullptr;
};

TEST_F(MidiToCvTest, PitchIsFiveVoltsAtNote69AndOneVoltPerOctave) {
  Build();
  EXPECT_FLOAT_EQ(Record(0x90 | 69 << 8 | 100 << 16, ug_midi_to_cv::kPitch, 8).back(), 0.5f);
  EXPECT_FLOAT_EQ(Record(0x90 | 81 << 8 | 100 << 16, ug_midi_to_cv::kPitch, 8).back(), 0.6f);
}

TEST_F(MidiToCvTest, TheGateStaysLowForThreeSamples) {
  Build();
  const std::vector<float> gate = Record(0x90 | 60 << 8 | 127 << 16, ug_midi_to_cv::kGate, 6);
  EXPECT_EQ(gate, (std::vector<float>{0, 0, 0, 1, 1, 1}));
}

TEST_F(MidiToCvTest, FullBendRaisesPitchByItsOwnRangeOverASixtiethOfASecond) {
  Build();
  Send(0x90, 69, 100);
  Send(0xB0, 101, 0);  // the table's range does not reach this module
  Send(0xB0, 100, 0);
  Send(0xB0, 6, 2);
  const int ramp = static_cast<int>(app.sample_rate / 60.0f);
  const std::vector<float> pitch = Record(0xE0 | 127 << 8 | 127 << 16, ug_midi_to_cv::kPitch, ramp + 4);
  // Sample k of the ramp has k + 1 steps; the ramp ends on its last sample.
  const int half = ramp / 2;
  EXPECT_NEAR(pitch[static_cast<std::size_t>(half)], 0.5f + 0.0999878f * (half + 1) / ramp, 1e-5);
  EXPECT_NEAR(pitch[static_cast<std::size_t>(ramp - 1)], 0.5f + 0.0999878f, 1e-6);
  EXPECT_NEAR(pitch.back(), 0.5f + 0.0999878f, 1e-6);
}

TEST_F(MidiToCvTest, ALegatoNoteGlidesInThePortamentoTime) {
  Build(1, 0.5f);
  Send(0x90, 69, 100);
  const int samples = static_cast<int>(0.1 * app.sample_rate);
  const std::vector<float> pitch = Record(0x90 | 81 << 8 | 100 << 16, ug_midi_to_cv::kPitch, samples);
  int reached = 0;
  while (reached < samples && pitch[static_cast<std::size_t>(reached)] < 0.6f - 1e-6f) ++reached;
  EXPECT_NEAR(reached / app.sample_rate, 0.0787, 0.001);
  EXPECT_GT(pitch[10], 0.5f);
}

// A portamento that is not a finite number means no glide: the legato note is reached at once.
class NonFinitePortamentoTest : public MidiToCvTest, public testing::WithParamInterface<float> {};

TEST_P(NonFinitePortamentoTest, JumpsToTheLegatoNote) {
  Build(1, GetParam());
  Send(0x90, 69, 100);
  const std::vector<float> pitch = Record(0x90 | 81 << 8 | 100 << 16, ug_midi_to_cv::kPitch, kHostBlock + 4);
  for (const float sample : pitch) ASSERT_FLOAT_EQ(sample, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Values, NonFinitePortamentoTest,
                         testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity()));

TEST_F(MidiToCvTest, ARetriggeredVoiceCutsItsRegisteredEnvelopes) {
  cv = &AddSource<ug_midi_to_cv>(1);
  auto& envelope = Add<CutRecorder>();
  FinishBuild();
  Start();
  cv->RegisterEnvelope(envelope);
  Send(0x90, 60, 100);
  Send(0x80, 60, 0);
  Send(0x90, 60, 100);  // the released note struck again
  EXPECT_EQ(envelope.cuts, std::vector<int>{60});
}

TEST_F(MidiToCvTest, MonoLegatoKeepsTheGateHighUnlessItRetriggers) {
  for (const char* retrigger : {"0", "1"}) {
    SCOPED_TRACE(retrigger);
    NewEngine();
    cv = &AddSource<ug_midi_to_cv>(2);
    cv->GetPlug(ug_midi_to_cv::kMonoMode)->SetValueFromText("1");
    cv->GetPlug(ug_midi_to_cv::kRetrigger)->SetValueFromText(retrigger);
    FinishBuild();
    Start();
    Send(0x90, 60, 100);
    const std::vector<float> gate = Record(0x90 | 64 << 8 | 100 << 16, ug_midi_to_cv::kGate, 4);
    EXPECT_EQ(gate.front(), retrigger[0] == '1' ? 0.0f : 1.0f);
    EXPECT_EQ(gate.back(), 1.0f);
  }
}

// Hosts send all notes off or all sound off at every stop: the next note is no legato note and
// starts on its own pitch, in mono mode or not; so does the first note after a Channel change.
TEST_F(MidiToCvTest, AfterEveryVoiceIsReleasedTheNextNoteDoesNotGlide) {
  struct Reset {
    const char* name;
    int controller;  // -1: a Channel change to MIDI channel 1
  };
  for (const Reset reset : {Reset{"all notes off", 123}, Reset{"all sound off", 120}, Reset{"channel", -1}}) {
    for (const char* mono : {"0", "1"}) {
      SCOPED_TRACE(std::string(reset.name) + ", mono " + mono);
      NewEngine();
      cv = &AddSource<ug_midi_to_cv>(1);
      auto& channel = Add<engine_test::ListFeed>(-1);
      Connect(channel, 0, *cv, ug_midi_to_cv::kChannel);
      cv->GetPlug(ug_midi_to_cv::kMonoMode)->SetValueFromText(mono);
      porta = &Add<engine_test::ConstantFeed>(0.5f);
      Connect(*porta, 0, *cv, ug_midi_to_cv::kPortamento);
      FinishBuild();
      Start();
      Send(0x90, 69, 100);
      if (reset.controller >= 0) {
        Send(0xB0, reset.controller, 0);
      } else {
        channel.SetAt(master.GetEngineClock(), 0);
        Run(kHostBlock);
      }
      const std::vector<float> pitch = Record(0x90 | 81 << 8 | 100 << 16, ug_midi_to_cv::kPitch, 8);
      EXPECT_FLOAT_EQ(pitch.front(), 0.6f);
      EXPECT_FLOAT_EQ(pitch.back(), 0.6f);
    }
  }
}

// Records every sample of its input with its time, in each voice it is copied into.
class TimedProbe : public ug_base {
 public:
  TimedProbe() { SetProcessRoutine(&TimedProbe::Record); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TimedProbe>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "", &in_);
  }
  std::map<sample_clock, float> samples;

 private:
  void Record(int offset, int count) {
    for (int i = 0; i < count; ++i) samples[GetSampleClock() + i] = in_[offset + i];
  }
  float* in_ = nullptr;
};

// A note-off and a new note three samples later in the voice it freed: the new note's gate
// still starts low for three samples, whatever the host's block size.
TEST_F(MidiToCvTest, AReusedVoiceGetsItsGateGapAtEveryBlockSize) {
  const struct {
    sample_clock time;
    int message;
  } notes[] = {{0, 0x90 | 60 << 8 | 100 << 16},
               {1000, 0x90 | 64 << 8 | 100 << 16},
               {1002, 0x80 | 64 << 8},
               {1005, 0x90 | 67 << 8 | 100 << 16}};
  constexpr int kSamples = 2048;
  const auto render = [&](int block) {
    NewEngine();
    cv = &AddSource<ug_midi_to_cv>(2);
    auto& probe = Add<TimedProbe>();
    Connect(*cv, ug_midi_to_cv::kGate, probe, 0);
    FinishBuild();
    Start();
    for (const auto& note : notes) feed->Send(note.time, note.message);
    for (int done = 0; done < kSamples; done += block) master.ProcessBlock(std::min(block, kSamples - done));
    // The gates of the second voice, from its first note on.
    std::vector<float> gate;
    const auto* reused = static_cast<const TimedProbe*>(probe.GetNextClone());
    for (sample_clock t = 1000; t < kSamples; ++t) gate.push_back(reused->samples.at(t));
    return gate;
  };
  const std::vector<float> single = render(1);
  std::vector<float> expected(single.size(), 1.0f);
  std::fill(expected.begin(), expected.begin() + 8, 0.0f);  // 1000 to 1007
  EXPECT_EQ(single, expected);
  for (const int block : {64, 512, 1004, 4096}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(render(block), single);
  }
}

}  // namespace
}  // namespace midi_test
