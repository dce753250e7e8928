#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "plugin/host_io_link.h"
#include "plugin/ug_vst_in.h"
#include "plugin/ug_vst_out.h"
#include "registry/module_registry.h"
#include "support/bench_modules.h"
#include "support/engine_bench.h"
#include "support/midi_events_record.h"

namespace engine_test {
namespace {

// The plug-in application as the IO modules see it: it keeps their links and the call's mode.
class EffectApplication : public FakeApplication, public HostIoLink {
 public:
  void SetInputModule(ug_vst_in* module) override { input = module; }
  void SetOutputModule(ug_vst_out* module) override { output = module; }
  bool IsReplacing() const override { return replacing; }

  ug_vst_in* input = nullptr;
  ug_vst_out* output = nullptr;
  bool replacing = true;
};

// The document plugs of an IO module: its MIDI plug, `audio` connected copies of "Audio" and
// the unconnected spare copy.
std::vector<DocumentPlugView> IoPlugs(plug_direction direction, int audio, int audio_flags) {
  DocumentPlugView midi;
  midi.direction = direction;
  midi.datatype = PT_MIDI;
  std::vector<DocumentPlugView> plugs{midi};
  for (int i = 0; i <= audio; ++i) {
    DocumentPlugView copy;
    copy.flags = audio_flags;
    copy.direction = direction;
    copy.plug_index = 1;
    copy.unconnected_spare = i == audio;
    plugs.push_back(copy);
  }
  return plugs;
}

// A host with 2 inputs and 3 outputs: inputs 1 and 2 go straight to outputs 1 and 2, and
// output 3 gets a constant from the patch.
class IoModulesTest : public ::testing::Test {
 protected:
  static constexpr int kBlock = 100;

  IoModulesTest()
      : application(new EffectApplication),
        bench({.sample_rate = 44100.0f, .host_block_size = 256}, std::unique_ptr<FakeApplication>(application)),
        input(bench.AddFromDocument<ug_vst_in>("VST Input", IoPlugs(DR_OUT, 2, 0x8))),
        output(bench.AddFromDocument<ug_vst_out>("VST Output", IoPlugs(DR_IN, 3, 0x248))) {
    bench.Connect(input, 0, output, 0);
    bench.Connect(input, 1, output, 1);
    bench.Connect(input, 2, output, 2);
    bench.FeedConstant(output, 3, 0.125f);
    probes = {&bench.Capture(input, 1), &bench.Capture(input, 2)};
    for (int channel = 0; channel < 2; ++channel) {
      host_in[channel].resize(kBlock);
      for (int j = 0; j < kBlock; ++j) host_in[channel][j] = static_cast<float>(1000 * channel + j);
    }
  }

  // One host call: the host's buffers to the modules, then the engine.
  void Process(float initial_output) {
    if (!bench.IsStarted()) bench.Start();  // the modules link themselves as they open
    for (auto& buffer : host_out) buffer.assign(kBlock, initial_output);
    float* ins[] = {host_in[0].data(), host_in[1].data()};
    // One pointer more than each module has plugs for: it must be left alone.
    float* outs[] = {host_out[0].data(), host_out[1].data(), host_out[2].data(), spare.data()};
    application->input->SetHostBuffers(ins, 2);
    application->output->SetHostBuffers(outs, 4);
    bench.ProcessHostBlock(kBlock);
  }

  EffectApplication* application;  // owned by the bench
  EngineBench bench;
  ug_vst_in& input;
  ug_vst_out& output;
  std::vector<AudioProbe*> probes;
  std::vector<float> host_in[2];
  std::vector<float> host_out[3];
  std::vector<float> spare = std::vector<float>(kBlock, -7.0f);
};

TEST_F(IoModulesTest, PlugsFollowTheHostsChannels) {
  bench.Start();
  EXPECT_EQ(input.GetPlugCount(), 3);
  EXPECT_EQ(output.GetPlugCount(), 4);
  EXPECT_EQ(input.GetHostBufferCount(), 2);
  EXPECT_EQ(output.GetHostBufferCount(), 3);
  EXPECT_EQ(application->input, &input);
  EXPECT_EQ(application->output, &output);
  EXPECT_TRUE(output.HasFlag(ug_flags::kVoiceBarrier));
  // The host's inputs stream from the start.
  Process(0.0f);
  for (AudioProbe* probe : probes) {
    EXPECT_EQ(probe->GetStates(), (std::vector<AudioProbe::StateChange>{{0, ST_RUN}}));
  }
}

TEST_F(IoModulesTest, SlicesOfAHostBlockReadSuccessivePartsOfItsBuffers) {
  Process(0.0f);
  ASSERT_EQ(bench.Now(), 100u);  // the next block runs as slices of 28 and 72 samples
  for (auto& channel : host_in) std::reverse(channel.begin(), channel.end());
  Process(0.0f);
  for (int channel = 0; channel < 2; ++channel) {
    const std::vector<float> second = probes[channel]->From(100);
    EXPECT_EQ(second, host_in[channel]) << channel;
    EXPECT_EQ(host_out[channel], host_in[channel]) << channel;
  }
  EXPECT_EQ(host_out[2], std::vector<float>(kBlock, 0.125f));
  EXPECT_EQ(spare, std::vector<float>(kBlock, -7.0f));
}

TEST_F(IoModulesTest, ProcessAddsAndProcessReplacingReplaces) {
  Process(0.5f);
  EXPECT_EQ(host_out[2], std::vector<float>(kBlock, 0.125f));
  application->replacing = false;
  Process(0.5f);
  EXPECT_EQ(host_out[2], std::vector<float>(kBlock, 0.625f));
  for (int j = 0; j < kBlock; ++j) ASSERT_EQ(host_out[1][j], 0.5f + host_in[1][j]) << j;
}

// A host that hands over fewer buffers than the patch has plugs: silence in, nothing written.
TEST_F(IoModulesTest, MissingHostBuffersAreLeftAlone) {
  bench.Start();
  float* ins[] = {host_in[0].data()};
  for (auto& buffer : host_out) buffer.assign(kBlock, 0.5f);
  float* outs[] = {host_out[0].data(), host_out[1].data()};
  input.SetHostBuffers(ins, 1);
  output.SetHostBuffers(outs, 2);
  bench.ProcessHostBlock(kBlock);
  EXPECT_EQ(host_out[0], host_in[0]);
  EXPECT_EQ(host_out[1], std::vector<float>(kBlock, 0.0f));
  EXPECT_EQ(host_out[2], std::vector<float>(kBlock, 0.5f));
}

// The host's lists of a block, read in place: each slice passes on what is due in it, and the
// output module hands the host every event at its frame. What a list holds for a later block
// waits in the input module for it.
TEST_F(IoModulesTest, MidiPassesThroughWithItsTimes) {
  bench.Start();
  Process(0.0f);
  MidiEventsRecord first({Midi(5, 0x90, 60, 127), Midi(60, 0x80, 60, 0), Midi(kBlock + 7, 0x90, 62, 1)});
  MidiEventsRecord second({Midi(30, 0xB0, 1, 64)});
  const VstEvents* lists[] = {first.Record(), second.Record()};
  input.BeginHostMidi(lists);
  output.BeginHostMidi();
  Process(0.0f);
  input.EndHostMidi();
  const VstEventsBuffer& sent = output.EndHostMidi(bench.Now());
  ASSERT_EQ(sent.GetCount(), 3);
  EXPECT_EQ(sent.GetEvent(0).deltaFrames, 5);
  EXPECT_EQ(sent.GetEvent(1).deltaFrames, 30);
  EXPECT_EQ(sent.GetEvent(1).midiData[0], static_cast<char>(0xB0));
  EXPECT_EQ(sent.GetEvent(2).deltaFrames, 60);
  EXPECT_EQ(input.GetHostMidi().GetWaitingCount(), 1);
  output.BeginHostMidi();
  Process(0.0f);
  const VstEventsBuffer& next = output.EndHostMidi(bench.Now());
  ASSERT_EQ(next.GetCount(), 1);
  EXPECT_EQ(next.GetEvent(0).deltaFrames, 7);
}

TEST_F(IoModulesTest, ClosingUnlinksTheEffect) {
  bench.Start();
  input.Close();
  output.Close();
  EXPECT_EQ(application->input, nullptr);
  EXPECT_EQ(application->output, nullptr);
}

// A voice copy of a reader of the host's MIDI reads only while its voice plays and handles what
// it queued before the next module runs, as its original does: the engine's events make room for
// the originals' reading alone, whatever the voices and the declared block.
TEST(VstInputRoomTest, VoiceCopiesOfItsReadersTakeNoRoomOfTheirOwn) {
  for (const int block : {512, 8192}) {
    std::vector<std::size_t> capacities;
    for (const int copies : {0, 31}) {
      EngineBench bench({.sample_rate = 44100.0f, .host_block_size = block});
      auto& input = bench.AddFromDocument<ug_vst_in>("VST Input", IoPlugs(DR_OUT, 0, 0x8));
      MidiProbe& reader = bench.CaptureMidi(input, 0);
      for (int i = 0; i < copies; ++i) {
        std::unique_ptr<ug_base> copy = reader.Clone();
        UPlug& in = *copy->GetPlug(0);
        bench.GetRoot().AddChild(std::move(copy), 0);
        bench.Connect(*input.GetPlug(0), in);
      }
      bench.Start();
      capacities.push_back(bench.GetMaster().GetEventPool().GetCapacity());
    }
    EXPECT_EQ(capacities[1], capacities[0]) << "a declared block of " << block;
  }
}

TEST(IoModuleTypesTest, TheCatalogueRowsMakeTheModules) {
  const struct {
    const char* type;
    int audio_flags;
    plug_direction direction;
  } cases[] = {{"VST Input", 0x8, DR_OUT}, {"VST Output", 0x248, DR_IN}};
  for (const auto& c : cases) {
    Module_Info* record = nullptr;
    for (const Module_Info* r : ModuleRegistry::Instance().Records()) {
      if (r->GetUniqueName() == c.type) record = const_cast<Module_Info*>(r);
    }
    ASSERT_NE(record, nullptr) << c.type;
    std::unique_ptr<ug_base> made = record->CreateEngineObject();
    ASSERT_NE(made, nullptr) << c.type;
    EXPECT_TRUE(dynamic_cast<ug_vst_in*>(made.get()) != nullptr || dynamic_cast<ug_vst_out*>(made.get()) != nullptr);
    const std::vector<InterfaceObject>& plugs = record->GetPlugDeclarations();
    ASSERT_EQ(plugs.size(), 2u) << c.type;
    EXPECT_EQ(plugs[0].GetDatatype(), PT_MIDI);
    EXPECT_EQ(plugs[0].GetDefault(), "0");
    EXPECT_EQ(plugs[1].GetName(), "Audio");
    EXPECT_EQ(plugs[1].GetDatatype(), PT_AUDIO);
    EXPECT_EQ(plugs[1].GetDirection(), c.direction);
    EXPECT_EQ(plugs[1].GetFlags(), c.audio_flags) << c.type;
  }
}

}  // namespace
}  // namespace engine_test
