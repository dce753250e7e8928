// Adders: inserted where a single input gets further sources, summing audio and merging MIDI.
#include <gtest/gtest.h>

#include <algorithm>

#include "container_fixture.h"
#include "engine/connector.h"
#include "engine/ug_adder.h"
#include "engine/ug_adder_midi.h"
#include "engine_stand_ins.h"
#include "support/bench_modules.h"
#include "voice_test_modules.h"

namespace engine_test {
namespace {

// Collects the modules of the container's first voice that are of type Adder, in the order the
// voice lists them. It does not go down into nested containers, so an adder inserted inside one
// would not be found.
template <class Adder>
std::vector<Adder*> AddersIn(const ug_container& container) {
  std::vector<Adder*> adders;
  const Voice& voice = container.GetVoiceAt(0);
  for (int i = 0; i < voice.GetModuleCount(); ++i) {
    if (auto* adder = dynamic_cast<Adder*>(&voice.GetModule(i))) adders.push_back(adder);
  }
  return adders;
}

// An empty vector gives false: all_of alone is true for no samples, and a run that captured
// nothing would pass.
bool AllEqual(const std::vector<float>& samples, float value) {
  return !samples.empty() &&
         std::all_of(samples.begin(), samples.end(), [value](float s) { return s == value; });
}

using AdderTest = ContainerFixture;

TEST_F(AdderTest, TwoStaticSourcesAreSummedAndTheAdderLeavesTheRunList) {
  auto& first = Add<ConstantFeed>(0.2f);
  auto& second = Add<ConstantFeed>(0.1f);
  auto& out = Add<SoundOut>();
  Connect(first, 0, out, 0);
  Connect(second, 0, out, 0);

  const std::vector<ug_adder*> adders = AddersIn<ug_adder>(*root);
  ASSERT_EQ(adders.size(), 1u);
  // After the second Connect the input still has one connector, now coming from the adder's
  // output, and its redirect target names the adder's input, where both sources have gone.
  UPlug& in = *out.GetPlug(0);
  ASSERT_EQ(in.GetConnectors().size(), 1u);
  EXPECT_EQ(&in.GetConnectors().front()->GetSource(), adders[0]->GetPlug(ug_adder::kOut));
  EXPECT_EQ(in.GetRedirectTarget(), adders[0]->GetPlug(ug_adder::kIn));

  FinishBuild();
  Start();
  Run(4 * kHostBlock);
  // The comparison can be exact, since 0.2f + 0.1f rounds to the same float as 0.3f. All four
  // blocks must hold the sum, also those after the adder has stopped running.
  EXPECT_TRUE(AllEqual(out.samples, 0.3f));
  EXPECT_FALSE(master.IsInRunList(*adders[0]));
}

TEST_F(AdderTest, AThirdSourceGoesIntoTheSameAdder) {
  auto& out = Add<SoundOut>();
  // The second source brings the adder in, and the third has to follow the redirect: three
  // connectors on the adder, still one on the sound output.
  for (float value : {0.2f, 0.1f, 0.05f}) Connect(Add<ConstantFeed>(value), 0, out, 0);

  const std::vector<ug_adder*> adders = AddersIn<ug_adder>(*root);
  ASSERT_EQ(adders.size(), 1u);
  EXPECT_EQ(adders[0]->GetPlug(ug_adder::kIn)->GetConnectors().size(), 3u);
  EXPECT_EQ(out.GetPlug(0)->GetConnectors().size(), 1u);
  FinishBuild();
  Start();
  Run(kHostBlock);
  ASSERT_EQ(out.samples.size(), static_cast<std::size_t>(kHostBlock));
  // Adding three floats rounds twice, so the sum may differ from 0.35f in the last bits.
  for (float sample : out.samples) EXPECT_NEAR(sample, 0.35f, 1e-6f);
}

TEST_F(AdderTest, StreamingAndStaticSourcesAreSummedInEverySample) {
  struct Case {
    const char* name;
    std::vector<float> streaming;
    std::vector<float> fixed;
  };
  const Case cases[] = {
      {"one streaming with an offset", {0.2f}, {0.1f}},
      {"two streaming, no offset", {0.2f, 0.1f}, {}},
      {"two streaming with two offsets", {0.25f, 0.125f}, {0.5f, -0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewEngine();
    auto& out = Add<SoundOut>();
    // Grows with the sources as they are connected; the last case ends at 0.25 + 0.125 + 0.5 -
    // 0.25 = 0.625.
    float expected = 0.0f;
    // A stream feed announces ST_RUN whatever its samples are.
    for (float value : c.streaming) {
      // The value is captured by copy, because the feed is still asked for samples during Run,
      // when the loop variable is gone.
      Connect(Add<StreamFeed>([value](sample_clock) { return value; }), 0, out, 0);
      expected += value;
    }
    for (float value : c.fixed) {
      Connect(Add<ConstantFeed>(value), 0, out, 0);
      expected += value;
    }
    FinishBuild();
    Start();
    Run(3 * kHostBlock);
    ASSERT_EQ(out.samples.size(), 3u * kHostBlock);
    for (float sample : out.samples) EXPECT_NEAR(sample, expected, 1e-6f);
  }
}

TEST_F(AdderTest, MidiSourcesMergeInTimeOrderTheLaterConnectedFirstOnEqualTimes) {
  auto& first = Add<MidiFeed>();
  auto& second = Add<MidiFeed>();
  auto& probe = Add<MidiProbe>();
  ug_base& adder = *root->InsertAdder(PT_MIDI);
  ASSERT_NE(dynamic_cast<ug_adder_midi*>(&adder), nullptr);
  Connect(first, 0, adder, ug_adder_midi::kIn);
  Connect(second, 0, adder, ug_adder_midi::kIn);
  Connect(adder, ug_adder_midi::kOut, probe, 0);
  FinishBuild();
  Start();
  // A message packs the status into the low byte, the note above it and the velocity above that.
  first.Send(10, 0x90 | 60 << 8 | 100 << 16);
  first.Send(20, 0x80 | 60 << 8);
  second.Send(5, 0x90 | 62 << 8 | 90 << 16);
  second.Send(10, 0x90 | 64 << 8 | 80 << 16);
  Run(2 * kHostBlock);

  std::vector<std::pair<sample_clock, int>> merged;
  for (const midi_event& event : probe.GetEvents()) {
    merged.emplace_back(event.time, (event.message >> 8) & 0x7F);
  }
  // Both sources have an event at 10. The second one was connected later, so its note 64 comes
  // before note 60 of the first.
  const std::vector<std::pair<sample_clock, int>> expected{{5, 62}, {10, 64}, {10, 60}, {20, 60}};
  EXPECT_EQ(merged, expected);
}

TEST_F(AdderTest, ASecondMidiSourceOfAnInputGoesThroughAMidiAdder) {
  auto& first = Add<MidiFeed>();
  auto& second = Add<MidiFeed>();
  auto& probe = Add<MidiProbe>();
  Connect(first, 0, probe, 0);
  Connect(second, 0, probe, 0);
  ASSERT_EQ(AddersIn<ug_adder_midi>(*root).size(), 1u);
  FinishBuild();
  Start();
  first.Send(3, 0x90 | 60 << 8 | 100 << 16);
  second.Send(70, 0x90 | 62 << 8 | 100 << 16);
  Run(2 * kHostBlock);
  ASSERT_EQ(probe.GetEvents().size(), 2u);
  EXPECT_EQ(probe.GetEvents()[1].time, 70u);
}

TEST_F(AdderTest, AValueInputWithASecondSourceGetsNoAdder) {
  auto& first = Add<ValueSource>();
  auto& second = Add<ValueSource>();
  auto& recorder = Add<Recorder>();
  Connect(first, kSrcFloat, recorder, kRecFloat);
  Connect(second, kSrcFloat, recorder, kRecFloat);
  // Both connectors end on the value input itself, with no summing module between.
  EXPECT_TRUE(AddersIn<ug_adder>(*root).empty());
  EXPECT_EQ(recorder.GetPlug(kRecFloat)->GetConnectors().size(), 2u);
}

}  // namespace
}  // namespace engine_test
