// The same MIDI gives the same samples and the same MIDI out whatever blocks the host cuts it
// into: a polyphonic "Midi to CV" patch with bends, pressure and stolen voices on several
// channels, a hosted plug-in that echoes its MIDI, with and without "Data Alignment Fix", and
// the sequencer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_rig.h"
#include "modules/midi/ug_midi_to_cv.h"
#include "modules/midi/ug_step_sequencer.h"
#include "modules/signal/ug_envelope.h"
#include "modules/signal/ug_filter_sv.h"
#include "modules/signal/ug_math_base.h"
#include "modules/signal/ug_oscillator2.h"
#include "modules/signal/ug_vca.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"
#include "support/real_container_setup.h"

namespace {

struct Timed {
  sample_clock time;
  int message;
};

struct Rendered {
  std::vector<float> samples;
  std::vector<std::pair<sample_clock, int>> midi;
  bool operator==(const Rendered&) const = default;
};

// Where two renders part, for the failure message.
void PrintTo(const Rendered& rendered, std::ostream* out) {
  *out << rendered.samples.size() << " samples, " << rendered.midi.size() << " MIDI events";
}

std::string FirstDifference(const Rendered& a, const Rendered& b) {
  const auto [sample, other] = std::mismatch(a.samples.begin(), a.samples.end(), b.samples.begin(), b.samples.end());
  std::string text;
  if (sample != a.samples.end() || other != b.samples.end()) {
    text += "samples part at " + std::to_string(sample - a.samples.begin()) + "; ";
  }
  const auto [event, other_event] = std::mismatch(a.midi.begin(), a.midi.end(), b.midi.begin(), b.midi.end());
  if (event != a.midi.end() || other_event != b.midi.end()) {
    text += "MIDI parts at event " + std::to_string(event - a.midi.begin());
  }
  return text;
}

// Each render takes the host's block sizes from the function it is given.
using BlockSizes = std::function<int()>;
using Render = std::function<Rendered(const BlockSizes&)>;

void RunInBlocks(int frames, const BlockSizes& next, const std::function<void(int)>& process) {
  for (int done = 0; done < frames;) {
    const int block = std::min(next(), frames - done);
    process(block);
    done += block;
  }
}

// Blocks of one frame give every event its own slice; the other sizes must agree with them.
void ExpectTheSameAtEveryBlockSize(const Render& render) {
  const Rendered single = render([] { return 1; });
  ASSERT_FALSE(single.samples.empty() && single.midi.empty());
  for (const int size : {7, 64, 512, 4096}) {
    SCOPED_TRACE(size);
    const Rendered rendered = render([size] { return size; });
    EXPECT_EQ(rendered, single) << FirstDifference(rendered, single);
  }
  std::mt19937 random(87);
  std::uniform_int_distribution<int> sizes(1, 700);
  SCOPED_TRACE("random sizes");
  const Rendered rendered = render([&] { return sizes(random); });
  EXPECT_EQ(rendered, single) << FirstDifference(rendered, single);
}

// Shared by the voices, as a plug-in's output is: it records every sample that reaches it.
class SoundSink : public ug_base {
 public:
  SoundSink() {
    SetFlags(ug_flags::kVoiceBarrier | ug_flags::kNeverSleeps);
    SetProcessRoutine(&SoundSink::Read);
  }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<SoundSink>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Sound", DR_IN, PT_AUDIO, "0", "", 0, "", &in_);
  }
  std::vector<float> samples;

 private:
  void Read(int offset, int count) { samples.insert(samples.end(), in_ + offset, in_ + offset + count); }
  float* in_ = nullptr;
};

void Connect(ug_base& source, const char* output, ug_base& destination, const char* input) {
  ug_base::Connect(*source.GetPlugByName(output), *destination.GetPlugByName(input));
}

// Three voices. The plain voice sends each voice's pitch (bend included), gated and scaled by
// velocity plus channel pressure, so that which voice plays which note, how it is bent and
// pressed all reach the sound. The sounding voice plays a saw through "ADSR", its level scaled
// the same way; the filtered voice passes the saw through an "SV Filter" first, as the demo does.
// The engine's sub-block size follows the block size the host declares.
enum class Voice { kPlain, kSounding, kFiltered };

Rendered RenderPolyphonicMidiToCv(const std::vector<Timed>& midi, int frames, const BlockSizes& blocks,
                                  Voice voice = Voice::kPlain, int declared_block_size = 64) {
  engine_test::FakeApplication app;
  app.sample_rate = 44100.0f;
  OvAudioMaster master{app};
  master.SetSubBlockSize(declared_block_size);
  auto root = std::make_unique<ug_container>();
  root->SetAudioMaster(&master);
  root->BuildDeclaredPlugs();
  *static_cast<short*>(root->GetPlug(ug_container::kPolyphony)->GetValuePtr()) = 3;
  using engine_test::AddToContainer;
  auto& feed = AddToContainer<engine_test::MidiFeed>(*root, master);
  auto& keys = AddToContainer<ug_midi_to_cv>(*root, master);
  auto& vca = AddToContainer<ug_vca>(*root, master);
  auto& level = AddToContainer<ug_multiplier>(*root, master);
  auto& sink = AddToContainer<SoundSink>(*root, master);
  Connect(feed, "MIDI Out", keys, "MIDI In");
  if (voice != Voice::kPlain) {
    auto& oscillator = AddToContainer<ug_oscillator2>(*root, master);
    auto& envelope = AddToContainer<ug_adsr>(*root, master);
    Connect(keys, "Pitch", oscillator, "Pitch");
    if (voice == Voice::kFiltered) {
      auto& filter = AddToContainer<ug_filter_sv>(*root, master);
      Connect(oscillator, "Audio Out", filter, "Signal");
      Connect(filter, "Low Pass", vca, "Signal");
      engine_test::FixValues(filter, {{"Pitch", "6"}, {"Resonance", "5"}});
    } else {
      Connect(oscillator, "Audio Out", vca, "Signal");
    }
    Connect(keys, "Gate", envelope, "Gate");
    Connect(envelope, "Signal Out", vca, "Volume");
    engine_test::FixValues(oscillator, {{"Waveform", "1"}});
    engine_test::FixValues(envelope, {{"Attack", "0.3"}, {"Decay", "0.25"}, {"Sustain", "0.6"}, {"Release", "0.3"}});
  } else {
    Connect(keys, "Pitch", vca, "Signal");
    Connect(keys, "Gate", vca, "Volume");
  }
  Connect(vca, "Output", level, "Input 1");
  Connect(keys, "Velocity", level, "Input 2");
  Connect(keys, "Aftertouch", level, "Input 2");  // a second source: an adder sums them
  Connect(level, "Output", sink, "Sound");
  engine_test::FixValues(keys, {{"Bend Range", "12"}});
  engine_test::FixValues(vca);
  engine_test::FixValues(level);
  engine_test::StartContainer(*root, master);
  for (const Timed& m : midi) feed.Send(m.time, m.message);
  RunInBlocks(frames, blocks, [&master](int block) { master.ProcessBlock(block); });
  Rendered rendered{std::move(sink.samples), {}};
  master.SetRunning(false);
  root.reset();
  return rendered;
}

constexpr int NoteOn(int channel, int note, int velocity = 100) { return 0x90 | channel | note << 8 | velocity << 16; }
constexpr int NoteOff(int channel, int note) { return 0x80 | channel | note << 8; }
constexpr int Bend(int channel, int value) { return 0xE0 | channel | (value & 0x7F) << 8 | (value >> 7) << 16; }
constexpr int Pressure(int channel, int value) { return 0xD0 | channel | value << 8; }

// A bend or pressure on one channel reaches only the voices playing on it, even a voice that a
// note of another channel took from it earlier in the block; a note starts with its channel's
// bend and pressure of its own frame, not of later in the block.
TEST(MidiBlockSizeTest, ChannelMessagesReachTheVoicesOfTheirChannel) {
  const std::vector<Timed> midi{
      {0, NoteOn(0, 60)},      {5, NoteOn(0, 62)},      {9, NoteOn(0, 64)},      // every voice plays channel 1
      {100, NoteOff(0, 62)},   {130, NoteOn(1, 65)},                               // channel 2 takes a voice of it
      {136, Bend(0, 12000)},   {140, Pressure(0, 90)},                             // channel 1 only
      {300, NoteOff(0, 64)},   {330, NoteOn(2, 67)},                               // channel 3 takes another
      {350, Bend(2, 2000)},    {352, Pressure(2, 60)},                             // after its note
      {400, Bend(1, 10000)},   {405, Pressure(1, 30)},  {410, NoteOn(1, 71)},      // before a note
      {600, NoteOff(0, 60)},   {620, NoteOff(1, 65)},   {640, NoteOff(2, 67)},   {660, NoteOff(1, 71)},
  };
  ExpectTheSameAtEveryBlockSize(
      [&midi](const BlockSizes& blocks) { return RenderPolyphonicMidiToCv(midi, 2048, blocks); });
}

// Three voices: three notes, two of them released, then four more while the released voices
// fall asleep (earlier or later in a sub-block, as the blocks end): the voices are taken in the
// order their notes were released, and then the oldest held note is stolen.
TEST(MidiBlockSizeTest, AFullPoolTakesTheSameVoicesAtEveryBlockSize) {
  const std::vector<Timed> midi{
      {0, NoteOn(0, 60)},     {5, NoteOn(0, 64)},     {9, NoteOn(0, 67)},     {100, NoteOff(0, 60)},
      {130, NoteOff(0, 64)},  {250, NoteOn(0, 72)},   {253, NoteOn(0, 76)},   {260, NoteOn(0, 79)},
      {261, NoteOn(0, 84)},   {1150, NoteOff(0, 67)}, {1200, NoteOff(0, 72)}, {1250, NoteOff(0, 76)},
  };
  ExpectTheSameAtEveryBlockSize(
      [&midi](const BlockSizes& blocks) { return RenderPolyphonicMidiToCv(midi, 2048, blocks); });
}

// The sounding voice: notes off the sub-block grid while every voice is awake, each starting a
// wavetable fade that host blocks cut at different frames, released in the decay and from the
// sustain.
TEST(MidiBlockSizeTest, TheOscillatorAndEnvelopeSoundTheSameAtEveryBlockSize) {
  const std::vector<Timed> midi{
      {5, NoteOn(0, 60)},    {21, NoteOn(0, 64)},    {44, NoteOn(0, 67)},
      {300, NoteOff(0, 64)}, {900, NoteOff(0, 60)}, {1100, NoteOff(0, 67)},
  };
  ExpectTheSameAtEveryBlockSize([&midi](const BlockSizes& blocks) {
    return RenderPolyphonicMidiToCv(midi, 2048, blocks, Voice::kSounding);
  });
}

// Notes that wake sleeping voices at frames anywhere in a sub-block: the first notes find voices
// that never played, a released voice falls asleep and wakes again for a later note, and a full
// pool steals a held voice. A woken voice's free-running saw goes on from where it fell asleep,
// so its phase at the note must not depend on where the host's blocks begin.
std::vector<Timed> NotesThatWakeVoices() {
  return {
      {701, NoteOn(0, 60)},   {930, NoteOff(0, 60)},  {1519, NoteOn(0, 64)},  {1587, NoteOff(0, 64)},
      {2350, NoteOn(0, 60)},  {2390, NoteOn(0, 67)},  {2421, NoteOn(0, 71)},  {2467, NoteOn(0, 74)},
      {2600, NoteOff(0, 67)}, {2603, NoteOff(0, 60)}, {2700, NoteOff(0, 71)}, {2750, NoteOff(0, 74)},
      {3905, NoteOn(0, 62)},  {3990, NoteOff(0, 62)},
  };
}

TEST(MidiBlockSizeTest, NotesThatWakeVoicesSoundTheSameAtEveryBlockSize) {
  const std::vector<Timed> midi = NotesThatWakeVoices();
  ExpectTheSameAtEveryBlockSize([&midi](const BlockSizes& blocks) {
    return RenderPolyphonicMidiToCv(midi, 4608, blocks, Voice::kSounding);
  });
}

// The same notes with every block size a host may declare, each in blocks of that size: the
// engine's sub-block follows it (one frame for a declared frame, 128 from 128 up), and sizes that
// do not divide 128 (7 and 100) cut sub-blocks at different frames again. A voice falls asleep at
// the same frame all the same, so its saw and filter stop in the same state and a note that wakes
// it plays the same samples.
TEST(MidiBlockSizeTest, NotesThatWakeVoicesSoundTheSameAtEveryDeclaredBlockSize) {
  std::vector<Timed> midi = NotesThatWakeVoices();
  midi.insert(midi.end(), {{6001, NoteOn(0, 65)}, {6003, NoteOn(0, 69)}, {6150, NoteOff(0, 65)},
                           {6151, NoteOff(0, 69)}});
  const auto render = [&midi](int declared, const BlockSizes& blocks) {
    return RenderPolyphonicMidiToCv(midi, 8192, blocks, Voice::kFiltered, declared);
  };
  const Rendered reference = render(128, [] { return 128; });
  for (const int declared : {1, 7, 32, 64, 100, 512}) {
    SCOPED_TRACE(declared);
    const Rendered rendered = render(declared, [declared] { return declared; });
    EXPECT_EQ(rendered, reference) << FirstDifference(rendered, reference);
  }
  // Host blocks that end anywhere, as well as the sub-blocks.
  std::mt19937 random(87);
  std::uniform_int_distribution<int> sizes(1, 100);
  const Rendered rendered = render(100, [&] { return sizes(random); });
  EXPECT_EQ(rendered, reference) << FirstDifference(rendered, reference);
}

// A plug-in that echoes what it receives and passes its audio through: its MIDI out keeps the
// latency of its audio, with "Data Alignment Fix" 31 frames, at every block size.
TEST(MidiBlockSizeTest, AHostedPluginsMidiOutKeepsTheLatencyOfItsAudio) {
  for (const char* alignment : {"0", "1"}) {
    SCOPED_TRACE(alignment);
    vst_test::FakePlugin fake;
    fake.Script().echoMidi = true;
    std::unique_ptr<Ctl_VST_Plugin> module = vst_test::LoadedVstModule(fake.Path());
    module->GetPlug("Data Alignment Fix")->SetValue(alignment);
    const auto render = [&](const BlockSizes& blocks) {
      engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = 64});
      ug_vst_plugin& engine = vst_test::AddEngineObject(bench, *module);
      const int input = vst_test::PlugIndex(*module, "Signal in");
      std::vector<float> impulses(1024, 0.0f);
      for (const int at : {20, 333, 700}) impulses[static_cast<std::size_t>(at)] = 1.0f;
      bench.FeedBuffer(engine, input, impulses);
      engine_test::AudioProbe& audio = bench.Capture(engine, vst_test::PlugIndex(*module, "Signal Out"));
      engine_test::MidiProbe& midi = bench.CaptureMidi(engine, "MIDI Out");
      engine_test::MidiFeed& feed = bench.FeedMidi(engine, "MIDI In");
      bench.Start();
      for (const int at : {20, 333, 700}) feed.Send(static_cast<sample_clock>(at), NoteOn(0, 60));
      RunInBlocks(1024, blocks, [&bench](int block) { bench.ProcessHostBlock(block); });
      Rendered rendered{audio.GetSamples(), {}};
      for (const midi_event& e : midi.GetEvents()) rendered.midi.emplace_back(e.time, e.message);
      return rendered;
    };
    const Rendered single = render([] { return 1; });
    // The echo leaves with the impulse it came with.
    const sample_clock latency = alignment[0] == '1' ? ug_vst_plugin::kAlignedLatency : 0;
    ASSERT_EQ(single.midi.size(), 3u);
    for (const auto& [time, message] : single.midi) {
      EXPECT_EQ(single.samples.at(static_cast<std::size_t>(time)), 1.0f) << time;
      EXPECT_EQ(message & 0xFFFF, NoteOn(0, 60) & 0xFFFF);
    }
    EXPECT_EQ(single.midi.front().first, 20 + latency);
    ExpectTheSameAtEveryBlockSize(render);
  }
}

// One pattern of eight steps of six ticks, each note held five, as the sequencers' documents
// build them.
class EightSteps : public SequencerSource {
 public:
  int GetCurrentPattern() const override { return 0; }
  bool IsSongMode() const override { return false; }
  int GetChainEntry(int) const override { return -1; }
  void BuildPatternEvents(int, MidiBar& bar) const override {
    int last = 0;
    for (int step = 0; step < 8; ++step) {
      bar.Add(step * 6 - last, NoteOn(0, 48 + step));
      bar.Add(5, NoteOff(0, 48 + step));
      last = step * 6 + 5;
    }
    bar.SetLength(48);
  }
};

// The sequencer on its own clock and on the clock of its MIDI input (a start and clocks at
// uneven frames), transposed by a note at its input.
TEST(MidiBlockSizeTest, TheSequencerSendsTheSameMidiAtEveryBlockSize) {
  for (const char* sync : {"0", "1"}) {
    SCOPED_TRACE(sync);
    ExpectTheSameAtEveryBlockSize([sync](const BlockSizes& blocks) {
      EightSteps source;
      engine_test::EngineBench bench({.sample_rate = 48000.0f, .host_block_size = 64});
      auto& sequencer = bench.Add<ug_step_sequencer>();
      sequencer.SetSource(&source);
      bench.SetFixed(sequencer, "Sync", sync);
      engine_test::MidiFeed& in = bench.FeedMidi(sequencer, "MIDI In");
      engine_test::MidiProbe& out = bench.CaptureMidi(sequencer, "MIDI Out");
      bench.Start();
      in.Send(3, 0xFA);
      for (sample_clock tick = 0; tick < 60; ++tick) in.Send(5 + tick * 301 + tick % 7, 0xF8);
      in.Send(4000, NoteOn(0, 64));
      Rendered rendered;
      RunInBlocks(20000, blocks, [&bench](int block) { bench.ProcessHostBlock(block); });
      for (const midi_event& e : out.GetEvents()) rendered.midi.emplace_back(e.time, e.message);
      return rendered;
    });
  }
}

}  // namespace
