// Requests that a hosted plug-in makes from a thread of its own, and the routing list while
// wrappers come and go under callbacks from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_rig.h"
#include "hosting/vst_test_owner.h"

namespace {

TEST(VstThreads, RequestsFromThePluginsOwnThreadAreMarkedNotAnswered) {
  vst_test::FakePlugin fake;
  fake.Script().midiFromOwnThread = true;
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::LoadedVstModule(fake.Path());
  engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = 64});
  ug_vst_plugin& engine = vst_test::AddEngineObject(bench, *module);
  engine_test::MidiProbe& midi = bench.CaptureMidi(engine, "MIDI Out");
  bench.Capture(engine, vst_test::PlugIndex(*module, "Signal Out"));
  bench.Run(64 * 200);  // while the plug-in's thread sends
  engine.Close();       // joins it
  EXPECT_TRUE(midi.GetEvents().empty());
  const unsigned marks = module->GetWrapper().TakeMarks();
  EXPECT_NE(marks & VST_Wrapper::kAutomated, 0u);
  EXPECT_NE(marks & VST_Wrapper::kDisplayChanged, 0u);
}

TEST(VstThreads, RemovalWaitsForTheCallbacksAnsweringThroughIt) {
  vst_test::FakePlugin fake;
  std::atomic<AEffect*> effect{nullptr};
  std::atomic<bool> done{false};
  std::thread caller([&] {
    while (!done.load()) {
      ov::vst::HostedEffect::hostCallback(effect.load(), audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    }
  });
  for (int i = 0; i < 200; ++i) {
    vst_test::RecordingOwner owner;
    auto wrapper = std::make_unique<VST_Wrapper>(&owner);
    ASSERT_EQ(wrapper->Load(fake.Path()), 0);
    effect.store(wrapper->effect());
    wrapper.reset();  // unloads while the other thread calls back
  }
  done.store(true);
  caller.join();
}

}  // namespace
