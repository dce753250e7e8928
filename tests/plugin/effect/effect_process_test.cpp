// The processing calls through the host interface: the patch's sound, the two output modes,
// silence without an engine, the rates and block sizes a host may declare, MIDI both ways (also
// around calls of no frames), and host parameters reaching the running engine.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/imbedded_file.h"
#include "document/container.h"
#include "document/control.h"
#include "document/cug.h"
#include "document/plug.h"
#include "plugin/effect/effect_fixture.h"
#include "support/signal_measure.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;
constexpr double kRate = 48000.0;

std::vector<std::vector<float>> Buffers(int channels, float fill, VstInt32 frames = kBlock) {
  return std::vector<std::vector<float>>(static_cast<std::size_t>(channels),
                                         std::vector<float>(static_cast<std::size_t>(frames), fill));
}

// Output channel 0 of `blocks` host blocks.
std::vector<float> Render(EffectHost& host, int blocks, VstInt32 frames = kBlock) {
  std::vector<float> rendered;
  for (int block = 0; block < blocks; ++block) {
    auto outputs = Buffers(std::max(host.effect()->numOutputs, 1), 0.0f, frames);
    host.Run(outputs);
    rendered.insert(rendered.end(), outputs[0].begin(), outputs[0].end());
  }
  return rendered;
}

// Note-ons and note-offs by turns, spread evenly over a block of the frames.
std::vector<VstMidiEvent> SpreadNotes(int count, VstInt32 frames) {
  std::vector<VstMidiEvent> events;
  for (int i = 0; i < count; ++i) {
    events.push_back(Midi(static_cast<int>(static_cast<std::int64_t>(i) * frames / count), i % 2 == 0 ? 0x90 : 0x80,
                          i % 128, 64));
  }
  return events;
}

// What the host should get back of the events, sent within their block.
std::vector<SentMidi> AsSent(const std::vector<VstMidiEvent>& events) {
  std::vector<SentMidi> sent;
  for (const VstMidiEvent& e : events) {
    sent.push_back({e.deltaFrames, static_cast<unsigned char>(e.midiData[0]), static_cast<unsigned char>(e.midiData[1]),
                    static_cast<unsigned char>(e.midiData[2])});
  }
  return sent;
}

class OscillatorEffectTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Open(plugin.Path(), kBlock); }

  PluginCopy plugin{"Oscillator", OscillatorProject()->Bytes()};
  EffectHost host;
};

TEST_F(OscillatorEffectTest, PlaysA440HzSineAtHalfScale) {
  host.Resume();
  const std::vector<float> rendered = Render(host, 200);
  const std::span<const float> settled(rendered.begin() + 1000, rendered.end());
  EXPECT_NEAR(engine_test::MeasureFrequency(settled, kRate), 440.0, 0.5);
  EXPECT_NEAR(engine_test::Peak(settled), 0.5f, 0.01f) << "5 V is half of full scale";
  EXPECT_NEAR(engine_test::Rms(settled), 0.5 / std::sqrt(2.0), 0.005);
}

TEST_F(OscillatorEffectTest, ProcessAddsAndProcessReplacingReplaces) {
  // A second image of the library renders the same blocks from zeros as the reference.
  PluginCopy referencePlugin("Reference", OscillatorProject()->Bytes());
  EffectHost reference;
  reference.Open(referencePlugin.Path(), kBlock);
  reference.Resume();
  host.Resume();
  Render(host, 4);
  const std::vector<float> expected = (Render(reference, 4), Render(reference, 2));
  auto added = Buffers(1, 1.0f);
  host.Run(added, true);
  auto replaced = Buffers(1, 1.0f);
  host.Run(replaced, false);
  for (std::size_t i = 0; i < static_cast<std::size_t>(kBlock); ++i) {
    ASSERT_FLOAT_EQ(added[0][i], 1.0f + expected[i]) << "added, sample " << i;
    ASSERT_FLOAT_EQ(replaced[0][i], expected[kBlock + i]) << "replaced, sample " << i;
  }
}

TEST_F(OscillatorEffectTest, WithoutAnEngineReplacingWritesSilenceAndAddingLeavesTheBuffers) {
  for (bool resumedBefore : {false, true}) {
    if (resumedBefore) {
      host.Resume();
      Render(host, 2);
      host.Suspend();
    }
    auto replaced = Buffers(1, 0.7f);
    host.Run(replaced, false);
    EXPECT_EQ(engine_test::Peak(replaced[0]), 0.0f) << "resumed before: " << resumedBefore;
    auto added = Buffers(1, 0.7f);
    host.Run(added, true);
    EXPECT_EQ(engine_test::Mean(added[0]), 0.7f) << "resumed before: " << resumedBefore;
  }
}

TEST_F(OscillatorEffectTest, ANewSampleRateRebuildsTheEngineAtThatRate) {
  host.Resume();
  Render(host, 10);
  host.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
  const std::vector<float> rendered = Render(host, 200);
  const std::span<const float> settled(rendered.begin() + 1000, rendered.end());
  EXPECT_NEAR(engine_test::MeasureFrequency(settled, 96000.0), 440.0, 0.5);
}

// Below 1 Hz a second of the engine's clock is no sample: such a rate is refused as NaN is, and
// the engine goes on at the rate it had.
TEST_F(OscillatorEffectTest, ARateBelowOneHertzIsRefused) {
  host.Resume();
  for (const float rate : {0.5f, 0.999f, 1e-30f}) {
    host.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    EXPECT_EQ(host.dispatch(effSetBlockSizeAndSampleRate, 0, kBlock, nullptr, rate), 0) << rate;
  }
  const std::vector<float> rendered = Render(host, 200);
  const std::span<const float> settled(rendered.begin() + 1000, rendered.end());
  EXPECT_NEAR(engine_test::MeasureFrequency(settled, kRate), 440.0, 0.5);
}

// The bytes the allocator holds now.
std::ptrdiff_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::ptrdiff_t>(info.uordblks + info.hblkhd);
}

// The engine does not grow with the block size the host declares: an offline host's blocks of
// 65,536 frames and more, a prime one (which no sub-block divides) and 2^31 - 1 cost what
// blocks of 1,024 frames cost, give or take a few megabytes, and play the same.
TEST(EffectBlockSizeTest, ALongDeclaredBlockCostsWhatAUsualOneDoes) {
  PluginCopy plugin("Oscillator", OscillatorProject()->Bytes());
  const auto heldByResume = [&plugin](VstInt32 declared) {
    EffectHost host;
    host.Open(plugin.Path(), declared);
    const std::ptrdiff_t before = HeapInUse();
    host.Resume();
    const std::vector<float> rendered = Render(host, 40);
    EXPECT_NEAR(engine_test::Peak(std::span(rendered).subspan(1000)), 0.5f, 0.01f) << declared;
    return HeapInUse() - before;
  };
  const std::ptrdiff_t usual = heldByResume(1024);
  for (const VstInt32 declared : {65536, 1048573, 0x7FFFFFFF}) {
    EXPECT_LT(heldByResume(declared), usual + (std::ptrdiff_t{8} << 20)) << declared;
  }
}

// Each host input through an inverter to the output of the same number.
// A host block of 200 runs as two sub-blocks of 100.
constexpr std::size_t kSlicedBlock = 200;

TEST(EffectWiringTest, EachHostInputReachesItsOutputInPlugOrder) {
  Project project("Two Inverters");
  for (int channel = 0; channel < 2; ++channel) {
    CUG& inverter = project.Add("Inverter");
    project.ConnectToOutside(inverter.GetPlug("Signal in"));
    project.ConnectToOutside(inverter.GetPlug("Signal Out"));
  }
  PluginCopy plugin("Wiring", project.Bytes());
  EffectHost host;
  host.Open(plugin.Path(), kSlicedBlock);
  ASSERT_EQ(host.effect()->numInputs, 2);
  ASSERT_EQ(host.effect()->numOutputs, 2);
  host.Resume();
  // Each host block runs as two sub-blocks; a ramp tells every sample apart.
  std::vector<std::vector<float>> in = Buffers(2, 0.0f, kSlicedBlock);
  for (std::size_t i = 0; i < kSlicedBlock; ++i) {
    in[0][i] = 0.001f * static_cast<float>(i);
    in[1][i] = -0.5f;
  }
  std::vector<float*> inputs{in[0].data(), in[1].data()};
  auto out = Buffers(2, 0.0f, kSlicedBlock);
  std::vector<float*> outputs{out[0].data(), out[1].data()};
  for (int block = 0; block < 3; ++block) host.processReplacing(inputs.data(), outputs.data(), kSlicedBlock);
  for (std::size_t i = 0; i < kSlicedBlock; ++i) {
    ASSERT_FLOAT_EQ(out[0][i], -in[0][i]) << "sample " << i;
    ASSERT_FLOAT_EQ(out[1][i], 0.5f) << "sample " << i;
  }
}

// Two inverters feeding each other: the engine cannot be built, so the effect stays silent.
TEST(EffectWiringTest, APatchThatCannotRunIsSilentAfterItsMessage) {
  PluginCopy plugin("Feedback", FeedbackProject()->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  testing::internal::CaptureStderr();
  host.Resume();
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("FEEDBACK"), std::string::npos) << shown;
  auto outputs = Buffers(1, 0.7f);
  host.Run(outputs);
  EXPECT_EQ(engine_test::Peak(outputs[0]), 0.0f);
}

// A slider straight to the output: the output is the slider's value, so the host's parameter
// can be heard. appearance: the value text of its "Appearance", or none for the default.
std::unique_ptr<Project> SliderOutProject(const char* appearance = nullptr) {
  auto project = std::make_unique<Project>("Slider Out");
  CUG& slider = project->Add("Slider");
  slider.SetName("Level");
  if (appearance != nullptr) slider.GetPlug("Appearance")->SetValueText(appearance);
  project->ConnectToOutside(slider.GetPlug("Signal Out"));
  return project;
}

TEST(EffectParameterTest, TheHostsValueReachesTheDocumentAndTheRunningEngine) {
  PluginCopy plugin("SliderOut", SliderOutProject()->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  ASSERT_EQ(host.effect()->numParams, 1);
  host.setParameter(0, 0.2f);  // no engine yet: into the document, which the engine is built from
  EXPECT_EQ(host.Text(effGetParamDisplay, 0), "2.000");
  host.Resume();
  std::vector<float> rendered = Render(host, 20);
  EXPECT_NEAR(rendered.back(), 0.2f, 1e-4f);
  host.setParameter(0, 0.6f);
  rendered = Render(host, 40);
  EXPECT_NEAR(rendered.back(), 0.6f, 1e-4f);
  EXPECT_EQ(host.Count(audioMasterAutomate), 0) << "the host's own changes are not echoed";
}

// A Slider shown as a button plays the nearer end of its range: the host reads and shows that
// end once a block has taken its value, also when the end is the one the button holds already.
TEST(EffectParameterTest, TheHostReadsTheEndASliderButtonPlays) {
  PluginCopy plugin("SliderButton", SliderOutProject("4")->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  host.Resume();
  const struct {
    float set;
    float end;
  } cases[] = {{0.7f, 1.0f}, {0.6f, 1.0f}, {0.3f, 0.0f}, {0.2f, 0.0f}, {0.9f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    host.setParameter(0, c.set);
    const std::vector<float> rendered = Render(host, 40);
    EXPECT_EQ(rendered.back(), c.end);
    host.dispatch(effEditIdle, 0, 0, nullptr);
    EXPECT_EQ(host.getParameter(0), c.end);
    EXPECT_EQ(host.Text(effGetParamDisplay, 0), c.end == 0.0f ? "0.000" : "10.000");
  }
}

// "Patch Select" on the host's MIDI and a slider whose two programs hold 2 V and 7.5 V, straight
// to the output: the program the host chooses, or one sent as MIDI, can be heard.
std::unique_ptr<Project> ProgramsProject() {
  auto project = SliderOutProject();
  project->Document().SetProgramCount(2);
  project->ConnectToOutside(project->Add("Patch Select").GetPlug("MIDI In"));
  for (CUG* module : project->Main().Modules()) {
    if (auto* slider = dynamic_cast<CControl*>(module)) {
      slider->SetPatchFloatValue(0, 2.0);
      slider->SetPatchFloatValue(1, 7.5);
    }
  }
  return project;
}

TEST(EffectProgramTest, PatchSelectOffersTheProgramsAndFollowsTheHostAndItsMidi) {
  PluginCopy plugin("Programs", ProgramsProject()->Bytes());
  EffectHost host;
  host.Open(plugin.Path(), kBlock);
  EXPECT_EQ(host.effect()->numPrograms, 2);
  host.Resume();
  EXPECT_NEAR(Render(host, 2).back(), 0.2f, 1e-4f);

  host.dispatch(effSetProgram, 0, 1);
  EXPECT_NEAR(Render(host, 2).back(), 0.75f, 1e-4f);

  const int updatesBefore = host.Count(audioMasterUpdateDisplay);
  host.SendMidi({Midi(0, 0xC0, 0, 0)});
  EXPECT_NEAR(Render(host, 2).back(), 0.2f, 1e-4f);
  host.dispatch(effIdle);
  EXPECT_EQ(host.dispatch(effGetProgram), 0);
  EXPECT_GT(host.Count(audioMasterUpdateDisplay), updatesBefore);
}

// The demo's presets are the host's programs; the second one's cutoff as the host reads it.
TEST(EffectProgramTest, TheDemosSecondProgramSetsItsCutoff) {
  EffectHost host;
  host.Open(OV_DEMO_PLUGIN, kBlock);
  ASSERT_EQ(host.effect()->numPrograms, 4);
  EXPECT_EQ(host.Text(effGetProgramNameIndexed, 1, -1), "Soft Pad");
  host.dispatch(effSetProgram, 0, 1);
  EXPECT_EQ(host.dispatch(effGetProgram), 1);
  EXPECT_EQ(host.Text(effGetParamName, 0), "Cutoff");
  EXPECT_FLOAT_EQ(host.getParameter(0), 0.4375f);
  EXPECT_EQ(host.Text(effGetParamDisplay, 0), "5.500");
}

class MidiEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Open(plugin.Path(), kBlock);
    host.Resume();
    Render(host, 2);
  }

  PluginCopy plugin{"MidiThrough", MidiThroughProject()->Bytes()};
  EffectHost host;
};

TEST_F(MidiEffectTest, HostEventsComeBackAtTheirOffsets) {
  host.SendMidi({Midi(-5, 0x90, 60, 100), Midi(10, 0x80, 60, 0), Midi(20, 0xC3, 7, 0), Midi(30, 0xD0, 50, 0)});
  Render(host, 1);
  EXPECT_EQ(host.TakeSentMidi(), (std::vector<SentMidi>{{0, 0x90, 60, 100},
                                                         {10, 0x80, 60, 0},
                                                         {20, 0xC3, 7, 0xFF},
                                                         {30, 0xD0, 50, 0xFF}}));
}

TEST_F(MidiEffectTest, ABlockOfManyEventsComesBackWhole) {
  std::vector<VstMidiEvent> sent;
  std::vector<SentMidi> expected;
  for (int i = 0; i < 25; ++i) {  // past two growth steps of the outgoing list
    sent.push_back(Midi(i * 2, 0x90, 30 + i, 1 + i));
    expected.push_back({i * 2, 0x90, static_cast<unsigned char>(30 + i), static_cast<unsigned char>(1 + i)});
  }
  host.SendMidi(sent);
  Render(host, 1);
  EXPECT_EQ(host.TakeSentMidi(), expected);
}

// More events in one sub-block than a ring held before (399), through a module: all arrive
// in their block, each at its frame.
TEST_F(MidiEffectTest, AListLongerThanTheEnginesRingsArrivesWhole) {
  const std::vector<VstMidiEvent> sent = SpreadNotes(420, kBlock);
  host.SendMidi(sent);
  Render(host, 1);
  EXPECT_EQ(host.TakeSentMidi(), AsSent(sent));
}

// Every list the host sends before a block counts, in the order of its frames.
TEST_F(MidiEffectTest, EveryListOfABlockArrives) {
  MidiEventsRecord first({Midi(10, 0x90, 60, 100), Midi(40, 0x80, 60, 0)});
  MidiEventsRecord second({Midi(20, 0x90, 62, 100)});
  host.dispatch(effProcessEvents, 0, 0, first.Record());
  host.dispatch(effProcessEvents, 0, 0, second.Record());
  Render(host, 1);
  EXPECT_EQ(host.TakeSentMidi(), (std::vector<SentMidi>{{10, 0x90, 60, 100}, {20, 0x90, 62, 100}, {40, 0x80, 60, 0}}));
}

TEST_F(MidiEffectTest, AnEventBeyondTheBlockArrivesWithTheNextOne) {
  host.SendMidi({Midi(kBlock + 36, 0x90, 64, 90)});
  Render(host, 1);
  EXPECT_TRUE(host.TakeSentMidi().empty());
  Render(host, 1);
  EXPECT_EQ(host.TakeSentMidi(), (std::vector<SentMidi>{{36, 0x90, 64, 90}}));
}

// A host's list is valid until its next processing call returns, one of no frames (or fewer)
// too, whichever kind: what that call did not play waits in the plug-in's own queue and plays in
// the next blocks at its frames, whatever the host then does with its list.
TEST_F(MidiEffectTest, EventsGivenBeforeACallOfNoFramesPlayInTheNextBlocks) {
  const struct {
    const char* name;
    bool accumulate;
    VstInt32 frames;
  } cases[] = {{"processReplacing", false, 0}, {"process", true, 0}, {"processReplacing of -1", false, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = std::make_unique<MidiEventsRecord>(std::vector{Midi(3, 0x90, 60, 100), Midi(kBlock + 5, 0x80, 60, 0)});
    host.dispatch(effProcessEvents, 0, 0, list->Record());
    auto outputs = Buffers(1, 0.0f);
    std::vector<float*> pointers{outputs[0].data()};
    std::vector<float*> inputs{outputs[0].data()};
    if (c.accumulate) {
      host.process(inputs.data(), pointers.data(), c.frames);
    } else {
      host.processReplacing(inputs.data(), pointers.data(), c.frames);
    }
    // The host fills its list again for a later block, then frees it.
    list->Set({Midi(7, 0x90, 99, 1)});
    list.reset();
    Render(host, 2);
    EXPECT_EQ(host.TakeSentMidi(), (std::vector<SentMidi>{{3, 0x90, 60, 100}, {5, 0x80, 60, 0}}));
  }
}

TEST_F(MidiEffectTest, EventsAreDroppedAtAResume) {
  host.SendMidi({Midi(0, 0x90, 60, 100)});
  host.Suspend();
  host.Resume();
  Render(host, 1);
  EXPECT_TRUE(host.TakeSentMidi().empty());
}

// The host's MIDI both to a module ("MIDI Filter", which reads at every slice) and straight back
// to the host: each reader of the one ring gets every event, at its frame.
std::unique_ptr<Project> ThroughBesideAModuleProject() {
  auto project = std::make_unique<Project>("Through Beside");
  CUG& filter = project->Add("MIDI Filter");
  project->ConnectToOutside(filter.GetPlug("MIDI In"));
  project->ConnectToOutside(filter.GetPlug("MIDI In")->GetConnectedPlug());
  return project;
}

TEST(EffectMidiTest, TheHostsMidiComesBackWholeBesideAModuleThatReadsIt) {
  PluginCopy plugin("ThroughBeside", ThroughBesideAModuleProject()->Bytes());
  for (const VstInt32 frames : {64, 4096}) {
    for (const int count : {400, 420, 2048}) {
      SCOPED_TRACE(std::to_string(count) + " events in a block of " + std::to_string(frames));
      EffectHost host;
      host.Open(plugin.Path(), frames);
      host.Resume();
      Render(host, 1, frames);
      const std::vector<VstMidiEvent> sent = SpreadNotes(count, frames);
      host.SendMidi(sent);
      Render(host, 1, frames);
      EXPECT_EQ(host.TakeSentMidi(), AsSent(sent));
    }
  }
}

// The host's notes to a "Midi to CV" whose gate is the main output.
std::unique_ptr<Project> GateProject() {
  auto project = std::make_unique<Project>("Gate");
  CUG& notes = project->Add("Midi to CV");
  project->ConnectToOutside(notes.GetPlug("MIDI In"));
  project->ConnectToOutside(notes.GetPlug("Gate"));
  return project;
}

class GateEffectTest : public ::testing::Test {
 protected:
  // The gate over one block of the events, after a block of silence.
  std::vector<float> GateOf(const std::vector<VstMidiEvent>& events, VstInt32 frames) {
    EffectHost host;
    host.Open(plugin.Path(), frames);
    host.Resume();
    Render(host, 1, frames);
    host.SendMidi(events);
    return Render(host, 1, frames);
  }
  static std::ptrdiff_t Onset(const std::vector<float>& gate) {
    return std::find_if(gate.begin(), gate.end(), [](float s) { return s > 0.0f; }) - gate.begin();
  }

  PluginCopy plugin{"Gate", GateProject()->Bytes()};
};

// Each event reaches its module in the slice that holds its frame, however many come before it:
// after a burst of note-offs at frame 0, a note-on at frame 100 opens the gate as it does alone.
TEST_F(GateEffectTest, AnEventBehindABurstKeepsItsFrame) {
  constexpr VstInt32 kFrames = 4096;
  const std::ptrdiff_t alone = Onset(GateOf({Midi(100, 0x90, 60, 100)}, kFrames));
  ASSERT_LT(alone, 128) << "within the sub-block that holds frame 100";
  for (const int burst : {2047, 4094}) {
    SCOPED_TRACE(burst);
    std::vector<VstMidiEvent> events;
    for (int i = 0; i < burst; ++i) events.push_back(Midi(0, 0x80 | (i / 128 % 16), i % 128, 0));
    events.push_back(Midi(100, 0x90, 60, 100));
    EXPECT_EQ(Onset(GateOf(events, kFrames)), alone);
  }
}

// The host's list is read in place, however long: the note-off behind thousands of controllers in
// one large block ends the note.
TEST_F(GateEffectTest, TheLastEventOfALongListCounts) {
  constexpr VstInt32 kFrames = 8192;
  for (const int controllers : {4094, 20000}) {
    SCOPED_TRACE(controllers);
    std::vector<VstMidiEvent> events{Midi(0, 0x90, 60, 100)};
    for (int i = 0; i < controllers; ++i) {
      events.push_back(Midi(static_cast<int>(static_cast<std::int64_t>(i) * 8000 / controllers), 0xB0, 1, i % 128));
    }
    events.push_back(Midi(8000, 0x80, 60, 0));
    const std::vector<float> gate = GateOf(events, kFrames);
    EXPECT_GT(gate[4000], 0.0f);
    EXPECT_EQ(gate.back(), 0.0f) << "the note has ended";
  }
}

// A Standard MIDI File of one track (division 96) with `count` note-ons at tick 96.
std::vector<std::uint8_t> ChordFile(int count) {
  std::vector<std::uint8_t> track{0x60, 0x90, 60, 100};  // delta 96
  for (int i = 1; i < count; ++i) track.insert(track.end(), {0x00, static_cast<std::uint8_t>(i % 128), 100});
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(track.size() >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// The patch's MIDI reaches the host at its frame however much of it one block holds: a "MIDI
// Player" sends 640 notes at one tick (about frame 24,000 at 120 bpm and 48 kHz).
TEST(EffectMidiTest, ThePatchsMidiReachesTheHostAtItsFrames) {
  constexpr int kNotes = 640;
  constexpr VstInt32 kFrames = 4096;
  auto project = std::make_unique<Project>("Player");
  CUG& player = project->Add("MIDI Player");
  player.GetPlug("File Name")->SetValue("chord");
  project->ConnectToOutside(player.GetPlug("MIDI Out"));
  imbedded_file song("chord.mid", ChordFile(kNotes));
  imbedded_file* const files[] = {&song};
  PluginCopy plugin("Player", project->Bytes(files));
  EffectHost host;
  host.Open(plugin.Path(), kFrames);
  host.Resume();
  std::vector<std::pair<int, int>> notes;  // block, deltaFrames
  for (int block = 0; block < 7; ++block) {
    Render(host, 1, kFrames);
    for (const SentMidi& e : host.TakeSentMidi()) {
      if ((e.status & 0xF0) == 0x90) notes.emplace_back(block, e.deltaFrames);
    }
  }
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front().first, 24000 / kFrames);
  EXPECT_NEAR(notes.front().second, 24000 % kFrames, 1) << "the Tempo input's 1.2 is a float";
  EXPECT_EQ(notes, (std::vector<std::pair<int, int>>(kNotes, notes.front())));
}

}  // namespace
}  // namespace effect_test
