#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_rig.h"
#include "platform/os/messages.h"
#include "support/captured_texts.h"

namespace {

using vst_test::CountPlugs;
using vst_test::FakePlugin;

std::vector<float> Ramp(int length) {
  std::vector<float> ramp(static_cast<std::size_t>(length));
  std::iota(ramp.begin(), ramp.end(), 1.0f);
  return ramp;
}

class VstEngineTest : public ::testing::Test {
 protected:
  // The module from the fake as scripted so far.
  void Load() { module = vst_test::LoadedVstModule(fake.Path()); }
  ug_vst_plugin& Build(int host_block = 128) {
    bench = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{44100.0f, host_block});
    return vst_test::AddEngineObject(*bench, *module);
  }
  // A value of the module's plug, before the engine object is built.
  void Set(const char* plug, const std::string& value) { module->GetPlug(plug)->SetValue(value); }
  int In(int n = 0) const { return vst_test::PlugIndex(*module, "Signal in", n); }
  int Out(int n = 0) const { return vst_test::PlugIndex(*module, "Signal Out", n); }

  FakePlugin fake;
  std::unique_ptr<Ctl_VST_Plugin> module;
  std::unique_ptr<engine_test::EngineBench> bench;
};

TEST_F(VstEngineTest, StartAnnouncesRateAndBlockTwiceAroundResumeAndStopSuspends) {
  Load();
  ug_vst_plugin& engine = Build(16);  // sub-block 16: the plug-in is told 32
  bench->FeedConstant(engine, In(), 0.5f);
  bench->Capture(engine, Out());
  fake.ClearLog();
  bench->Start();
  EXPECT_EQ(fake.Opcodes(), (std::vector<int>{effSetSampleRate, effSetBlockSize, effMainsChanged,
                                              effSetSampleRate, effSetBlockSize}));
  for (const ovfake::Call& call : fake.CallsOf(effSetBlockSize)) EXPECT_EQ(call.value, 32);
  EXPECT_EQ(fake.CallsOf(effSetSampleRate).front().opt, 44100.0f);
  EXPECT_EQ(fake.CallsOf(effMainsChanged).front().value, 1);
  fake.ClearLog();
  engine.Close();
  EXPECT_EQ(fake.Opcodes(), std::vector<int>{effMainsChanged});
  EXPECT_EQ(fake.CallsOf(effMainsChanged).front().value, 0);
}

TEST_F(VstEngineTest, DirectRoutinesDriveTheEntryTheFlagsAndTheFixChoose) {
  struct Case {
    int flags;
    const char* fix;
    int entry;
  } cases[] = {
      {effFlagsCanReplacing, "0", ovfake::kProcessReplacing},
      {effFlagsCanReplacing, "1", ovfake::kProcess},
      {0, "0", ovfake::kProcess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " fix " << c.fix);
    fake.Script().flags = c.flags;
    Load();
    Set("ProcessReplacing Fix", c.fix);
    ug_vst_plugin& engine = Build();
    bench->FeedBuffer(engine, In(), Ramp(300));
    engine_test::AudioProbe& first = bench->Capture(engine, Out(0));
    engine_test::AudioProbe& second = bench->Capture(engine, Out(1));
    fake.ClearLog();
    bench->Run(300);
    const int other = c.entry == ovfake::kProcess ? ovfake::kProcessReplacing : ovfake::kProcess;
    EXPECT_FALSE(fake.CallsOf(c.entry).empty());
    EXPECT_TRUE(fake.CallsOf(other).empty());
    ASSERT_EQ(first.GetSamples().size(), 300u);
    for (std::size_t t = 0; t < 300; ++t) {
      // Input plus the output's number; accumulating starts from zeroed outputs.
      ASSERT_EQ(first.GetSamples()[t], static_cast<float>(t + 1)) << t;
      ASSERT_EQ(second.GetSamples()[t], static_cast<float>(t + 2)) << t;
    }
  }
}

// The output is the input 31 frames late from the very first frame, however the stretches fall:
// whole sub-blocks of 63, or stretches cut inside a sub-block by changes of the input.
TEST_F(VstEngineTest, AlignedCallsTakeThirtyTwoFramesAtAConstantLatency) {
  constexpr auto kLatency = static_cast<std::size_t>(ug_vst_plugin::kAlignedLatency);
  constexpr int kFrames = 320;
  struct Case {
    int host_block;
    std::vector<int> changes;  // frames at which a constant input steps up by 1; none: a ramp
  } cases[] = {{441, {}}, {64, {5, 77, 90, 200}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_block);
    Load();
    Set("Data Alignment Fix", "1");
    ug_vst_plugin& engine = Build(c.host_block);
    std::vector<float> input = Ramp(kFrames);
    engine_test::ConstantFeed* steps = nullptr;
    if (c.changes.empty()) {
      bench->FeedBuffer(engine, In(), input);
    } else {
      steps = &bench->FeedConstant(engine, In(), 1.0f);
      for (int t = 0; t < kFrames; ++t) {
        const auto passed = std::count_if(c.changes.begin(), c.changes.end(), [t](int at) { return at <= t; });
        input[static_cast<std::size_t>(t)] = 1.0f + static_cast<float>(passed);
      }
    }
    engine_test::AudioProbe& out = bench->Capture(engine, Out());
    bench->Start();
    for (int at : c.changes) steps->SetAt(at, input[static_cast<std::size_t>(at)]);
    fake.ClearLog();
    bench->Run(kFrames);
    for (const ovfake::Call& call : fake.CallsOf(ovfake::kProcessReplacing)) ASSERT_EQ(call.value, 32);
    const std::vector<float>& samples = out.GetSamples();
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(kFrames));
    for (std::size_t t = 0; t < samples.size(); ++t) {
      ASSERT_EQ(samples[t], t < kLatency ? 0.0f : input[t - kLatency]) << t;
    }
  }
}

TEST_F(VstEngineTest, AlignedAccumulatingZeroesBeforeEachCall) {
  fake.Script().flags = 0;
  Load();
  Set("Data Alignment Fix", "1");
  ug_vst_plugin& engine = Build(64);
  bench->FeedConstant(engine, In(), 0.25f);
  engine_test::AudioProbe& out = bench->Capture(engine, Out(1));
  bench->Run(256);
  EXPECT_FALSE(fake.CallsOf(ovfake::kProcess).empty());
  for (std::size_t t = 32; t < 256; ++t) ASSERT_EQ(out.GetSamples()[t], 1.25f) << t;
}

struct Sent {
  int frame;
  int message;
};

// What the fake received for MIDI sent to "MIDI In" with the channel and routine chosen.
std::vector<ovfake::ReceivedEvent> Deliver(FakePlugin& fake, ug_vst_plugin& engine, engine_test::EngineBench& bench,
                                           std::vector<Sent> sent) {
  engine_test::MidiFeed& feed = bench.FeedMidi(engine, "MIDI In");
  bench.Start();
  for (const Sent& s : sent) feed.Send(static_cast<sample_clock>(s.frame), s.message);
  fake.ClearLog();
  bench.Run(128);
  return {fake.Log().received, fake.Log().received + fake.Log().receivedCount};
}

std::string Text(const std::vector<ovfake::ReceivedEvent>& events) {
  std::string text;
  char item[32];
  for (const ovfake::ReceivedEvent& e : events) {
    std::snprintf(item, sizeof item, "%02X %02X %02X %02X @%d;", e.data[0], e.data[1], e.data[2], e.data[3], e.deltaFrames);
    text += item;
  }
  return text;
}

TEST_F(VstEngineTest, MidiReachesThePluginOnItsChannelAsChannelOne) {
  struct Case {
    const char* channel;
    const char* alignment;
    std::vector<Sent> sent;
    std::string received;
  } cases[] = {
      {"9", "0", {{5, 0x7F2499}, {6, 0x30D9}, {7, 0xFE}, {8, 0x3C40B8}},
       "90 24 7F 00 @5;D0 30 FF 00 @6;"},
      {"3", "0", {{2, 0x643C93}, {3, 0x643C94}, {4, 0xF8}}, "90 3C 64 00 @2;"},
      {"-1", "0", {{2, 0x07C5}}, "C5 07 FF 00 @2;"},
      // Aligned: the offset inside the 32-frame block the event falls in.
      {"-1", "1", {{40, 0x643C90}}, "90 3C 64 00 @8;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    Load();
    Set("Channel", c.channel);
    Set("Data Alignment Fix", c.alignment);
    ug_vst_plugin& engine = Build(64);
    bench->Capture(engine, Out());
    EXPECT_EQ(Text(Deliver(fake, engine, *bench, c.sent)), c.received);
  }
}

TEST_F(VstEngineTest, MidiAutomationSetsParametersInsteadOfPassingControllersOn) {
  Load();
  const auto& parameters = module->GetVstParameters();
  parameters[0]->SetMidiController(7);
  parameters[1]->SetMidiController(101);
  parameters[1]->SetMidiNrpn(2);
  Set("MIDI Automation", "1");
  ug_vst_plugin& engine = Build(64);
  bench->Capture(engine, Out());
  const std::vector<ovfake::ReceivedEvent> received = Deliver(fake, engine, *bench,
      {{1, 0x6407B0}, {2, 0x4027B0}, {3, 0x0508B0}, {4, 0x0065B0}, {5, 0x0264B0}, {6, 0x6406B0},
       {7, 0x0163B0}, {8, 0x1006B0}, {9, 0x6407B1}});
  // The bound controllers and selectors stay here; CC 8 and channel 2 pass, each at its offset in
  // the stretch after the controller event before it.
  EXPECT_EQ(Text(received), "B0 08 05 00 @1;B1 07 64 00 @1;");
  std::vector<std::pair<int, float>> set;
  for (const ovfake::Call& call : fake.CallsOf(ovfake::kSetParameter)) set.emplace_back(call.index, call.opt);
  ASSERT_EQ(set.size(), 3u);
  EXPECT_EQ(set[0].first, 0);
  EXPECT_NEAR(set[0].second, 0.787402f, 1e-6f);
  EXPECT_NEAR(set[1].second, 0.791339f, 1e-6f);
  EXPECT_EQ(set[2].first, 1);
  EXPECT_NEAR(set[2].second, 0.787402f, 1e-6f);
  EXPECT_TRUE(parameters[0]->TakeChanged());
  EXPECT_FALSE(parameters[0]->TakeChanged());
}

TEST_F(VstEngineTest, ABindingMadeWhileRunningTakesEffectWithTheRebuildNotice) {
  Load();
  Set("MIDI Automation", "1");
  ug_vst_plugin& engine = Build(64);
  bench->Capture(engine, Out());
  engine_test::MidiFeed& feed = bench->FeedMidi(engine, "MIDI In");
  bench->Start();
  module->GetVstParameters()[0]->SetMidiController(7);
  engine.HandleUiNotify(ug_vst_plugin::kRebuildControllerLists, 0);  // as the audio thread gets it
  feed.Send(3, 0x4007B0);
  fake.ClearLog();
  bench->Run(64);
  EXPECT_EQ(fake.CallsOf(ovfake::kSetParameter).size(), 1u);
  EXPECT_EQ(fake.Log().receivedCount, 0);
}

// With the alignment fix a controller after the last whole 32-frame stretch waits in the input for
// the next sub-block: it still moves its parameter once.
TEST_F(VstEngineTest, AlignedAutomationSetsAControllerOnce) {
  Load();
  module->GetVstParameters()[0]->SetMidiController(7);
  Set("MIDI Automation", "1");
  Set("Data Alignment Fix", "1");
  ug_vst_plugin& engine = Build(441);
  ASSERT_EQ(bench->GetSubBlockSize(), 63);
  bench->Capture(engine, Out());
  engine_test::MidiFeed& feed = bench->FeedMidi(engine, "MIDI In");
  bench->Start();
  feed.Send(40, 0x4007B0);
  fake.ClearLog();
  bench->Run(441);
  EXPECT_EQ(fake.CallsOf(ovfake::kSetParameter).size(), 1u);
  EXPECT_EQ(fake.Log().receivedCount, 0);
}

TEST_F(VstEngineTest, NrpnNumberMustMatchForDataEntry) {
  struct Case {
    int nrpn;
    std::size_t sets;
  } cases[] = {{130, 1}, {131, 0}};
  for (const Case& c : cases) {
    Load();
    module->GetVstParameters()[2]->SetMidiController(99);
    module->GetVstParameters()[2]->SetMidiNrpn(c.nrpn);
    Set("MIDI Automation", "1");
    ug_vst_plugin& engine = Build(64);
    bench->Capture(engine, Out());
    const auto received = Deliver(fake, engine, *bench, {{1, 0x0163B0}, {2, 0x0262B0}, {3, 0x4006B0}, {4, 0x0126B0}});
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(fake.CallsOf(ovfake::kSetParameter).size(), c.sets * 2) << c.nrpn;  // coarse, then fine
  }
}

TEST_F(VstEngineTest, PluginMidiReachesMidiOutInsideItsStretch) {
  fake.Script().echoMidi = true;
  fake.Script().eventCountSent = -1;  // a record with a negative count as well: nothing
  Load();
  ug_vst_plugin& engine = Build(64);
  bench->Capture(engine, Out());
  engine_test::MidiProbe& out = bench->CaptureMidi(engine, "MIDI Out");
  Deliver(fake, engine, *bench, {{70, 0x7F3090}});
  ASSERT_EQ(out.GetEvents().size(), 1u);
  EXPECT_EQ(out.GetEvents()[0].time, 70u);
  EXPECT_EQ(out.GetEvents()[0].message, 0x7F3090);
}

TEST_F(VstEngineTest, ChannelsBeyondTheModulesPlugsReadZerosAndWriteNowhere) {
  Load();  // 1 in, 2 out
  fake.Script().numInputs = 3;
  fake.Script().numOutputs = 4;
  module->LoadPlugin(fake.Path());  // the plugs stay as they were
  ug_vst_plugin& engine = Build(64);
  bench->FeedConstant(engine, In(), 0.5f);
  engine_test::AudioProbe& out = bench->Capture(engine, Out(1));
  bench->Run(128);
  EXPECT_EQ(out.GetSamples().back(), 1.5f);
}

// The module takes at most 256 audio plugs each way; a plug-in that declares more still gets a
// pointer for every channel, those beyond reading zeros and writing into a spare.
TEST_F(VstEngineTest, EveryDeclaredChannelGetsABufferBeyondTheModulesPlugs) {
  constexpr int kChannels = 300;
  struct Case {
    const char* what;
    int flags;
    const char* alignment;
    float last;  // what output k carries at the end: input + k
  } cases[] = {
      {"replacing", effFlagsCanReplacing, "0", 0.5f},
      {"accumulating", 0, "0", 0.5f},
      {"aligned", effFlagsCanReplacing, "1", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.Script().flags = c.flags;
    fake.Script().numInputs = kChannels;
    fake.Script().numOutputs = kChannels;
    Load();
    EXPECT_EQ(vst_test::CountPlugs(*module, "Signal in"), VST_Wrapper::kMaxChannels);
    EXPECT_EQ(vst_test::CountPlugs(*module, "Signal Out"), VST_Wrapper::kMaxChannels);
    Set("Data Alignment Fix", c.alignment);
    ug_vst_plugin& engine = Build(64);
    bench->FeedConstant(engine, In(), c.last);
    engine_test::AudioProbe& first = bench->Capture(engine, Out(0));
    engine_test::AudioProbe& last = bench->Capture(engine, Out(VST_Wrapper::kMaxChannels - 1));
    fake.ClearLog();
    bench->Run(256);
    EXPECT_EQ(fake.CallsOf(c.flags != 0 ? ovfake::kProcessReplacing : ovfake::kProcess).size(),
              c.alignment[0] == '1' ? 8u : 4u);
    EXPECT_EQ(first.GetSamples().back(), c.last);
    EXPECT_EQ(last.GetSamples().back(), c.last + static_cast<float>(VST_Wrapper::kMaxChannels - 1));
  }
}

// A plug-in that changes its channel counts while it runs, telling its host from inside a
// processing call: the outputs it still declares sound on, one it dropped is silent (not its last
// stretch over and over), one it added is taken. The host answers 1, and the module's next
// refresh on the window thread takes the new counts around a stopped engine, whose new engine
// object plays every output.
TEST_F(VstEngineTest, APluginThatChangesItsChannelCountsKeepsItsOutputsSounding) {
  constexpr int kBlock = 64;
  struct Case {
    int outputs;
    const char* alignment;
  } cases[] = {{1, "0"}, {3, "0"}, {1, "1"}, {3, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outputs << " outputs, alignment " << c.alignment);
    fake.ClearLog();
    fake.Script().ioChangeAtCall = 3;
    fake.Script().changedInputs = 1;
    fake.Script().changedOutputs = c.outputs;
    Load();  // 1 in, 2 out
    document_test::FakeDocument document;
    document_test::FakeContainer parent;
    parent.SetDocument(&document);
    Ctl_VST_Plugin& held = static_cast<Ctl_VST_Plugin&>(parent.Adopt(module.release()));
    document.application.engineRunning = true;
    held.GetPlug("Data Alignment Fix")->SetValue(c.alignment);
    auto rig = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{44100.0f, kBlock});
    ug_vst_plugin& engine = vst_test::AddEngineObject(*rig, held);
    rig->FeedConstant(engine, vst_test::PlugIndex(held, "Signal in"), 0.25f);
    engine_test::AudioProbe& first = rig->Capture(engine, vst_test::PlugIndex(held, "Signal Out", 0));
    engine_test::AudioProbe& second = rig->Capture(engine, vst_test::PlugIndex(held, "Signal Out", 1));
    // The first call with the new counts: the fourth, whose output the aligned calls play 31
    // frames late.
    const int calls_per_block = c.alignment[0] == '1' ? 2 : 1;
    rig->Run(8 * kBlock);
    EXPECT_EQ(fake.Log().ioChanges, 1);
    EXPECT_EQ(fake.Log().ioChangedAnswer, 1);
    const auto changed = static_cast<std::size_t>((3 / calls_per_block + 1) * kBlock);
    for (std::size_t t = changed; t < first.GetSamples().size(); ++t) {
      ASSERT_EQ(first.GetSamples()[t], 0.25f) << t;
      ASSERT_EQ(second.GetSamples()[t], c.outputs > 1 ? 1.25f : 0.0f) << t;
    }

    held.Refresh();
    EXPECT_EQ(document.application.stops, 1);
    EXPECT_EQ(document.application.restarts, 1);
    EXPECT_EQ(CountPlugs(held, "Signal Out"), c.outputs);
    held.Refresh();
    EXPECT_EQ(document.application.stops, 1) << "nothing changed since";

    rig = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{44100.0f, kBlock});
    ug_vst_plugin& rebuilt = vst_test::AddEngineObject(*rig, held);
    rig->FeedConstant(rebuilt, vst_test::PlugIndex(held, "Signal in"), 0.25f);
    std::vector<engine_test::AudioProbe*> outputs;
    for (int k = 0; k < c.outputs; ++k) outputs.push_back(&rig->Capture(rebuilt, vst_test::PlugIndex(held, "Signal Out", k)));
    rig->Run(4 * kBlock);
    for (int k = 0; k < c.outputs; ++k) {
      EXPECT_EQ(outputs[static_cast<std::size_t>(k)]->GetSamples().back(), 0.25f + static_cast<float>(k)) << k;
    }
  }
}

// A plug-in that declares more channels after the engine opened than the arrays hold is not
// called with them: its module plays silence.
TEST_F(VstEngineTest, APluginThatGrowsPastEveryBufferIsNotCalled) {
  for (const char* alignment : {"0", "1"}) {
    SCOPED_TRACE(alignment);
    Load();
    Set("Data Alignment Fix", alignment);
    ug_vst_plugin& engine = Build(64);
    bench->FeedConstant(engine, In(), 0.5f);
    engine_test::AudioProbe& out = bench->Capture(engine, Out(1));
    bench->Run(128);
    EXPECT_EQ(out.GetSamples().back(), 1.5f);
    module->GetWrapper().effect()->numOutputs = VST_Wrapper::kMaxChannels + 1;
    fake.ClearLog();
    bench->Run(128);
    EXPECT_TRUE(fake.CallsOf(ovfake::kProcessReplacing).empty());
    EXPECT_EQ(out.GetSamples().back(), 0.0f);
  }
}

TEST_F(VstEngineTest, APluginWithMoreChannelsThanAnyIsRefusedAtLoad) {
  for (bool inputs : {true, false}) {
    SCOPED_TRACE(inputs ? "inputs" : "outputs");
    (inputs ? fake.Script().numInputs : fake.Script().numOutputs) = VST_Wrapper::kMaxCount + 1;
    platform::os::ClearCapturedMessages();
    module = vst_test::NewVstModule();
    EXPECT_FALSE(module->LoadPlugin(fake.Path()));
    EXPECT_FALSE(module->GetWrapper().IsLoaded());
    EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"Can't open VST Plugin. (too many audio channels). (" + fake.Path() + ")."});
    fake.Script().numInputs = 1;
    fake.Script().numOutputs = 2;
  }
}

TEST_F(VstEngineTest, ACopyWithoutWrapperIsSilent) {
  Load();
  bench = std::make_unique<engine_test::EngineBench>();
  ug_vst_plugin& engine = vst_test::AddEngineObject(*bench, *module, false);
  bench->FeedConstant(engine, In(), 0.5f);
  engine_test::AudioProbe& out = bench->Capture(engine, Out());
  fake.ClearLog();
  bench->Run(256);
  EXPECT_TRUE(fake.Opcodes().empty());
  for (float sample : out.GetSamples()) ASSERT_EQ(sample, 0.0f);
}

// A voice copy has no plug-in and writes no MIDI: its output keeps no room, which would grow with
// the voices and the declared block.
TEST_F(VstEngineTest, AVoiceCopyKeepsNoMidiRoom) {
  Load();
  bench = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{.host_block_size = 8192});
  ug_vst_plugin& engine = vst_test::AddEngineObject(*bench, *module);
  const std::unique_ptr<ug_base> copy = engine.Clone();
  const int out = vst_test::PlugIndex(*module, "MIDI Out");
  EXPECT_GT(engine.GetPlug(out)->GetMidiOutput()->GetCapacity(), 16384);
  EXPECT_EQ(copy->GetPlug(out)->GetMidiOutput()->GetCapacity(), 0);
}

TEST_F(VstEngineTest, TimeIsAnsweredOnlyInsideTheModulesCall) {
  fake.Script().askTimeInProcess = true;
  Load();
  ug_vst_plugin& engine = Build(64);
  bench->Capture(engine, Out());
  bench->Run(128);
  EXPECT_EQ(fake.Log().timeAnswers, 0);  // the bench's host gives no time: asked, answered null
  EXPECT_EQ(ov::vst::HostedEffect::hostCallback(module->GetWrapper().effect(), audioMasterGetTime, 0, 0, nullptr, 0.0f), 0);
}

}  // namespace
