// A warm hosted plug-in allocates nothing on the audio thread: MIDI both ways, automation and
// the aligned routines included. No probes: they record into growing lists.
#include <gtest/gtest.h>

#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_rig.h"
#include "support/allocation_counter.h"

namespace {

// The first 1000 samples warm the module up. The second 1000 get the same MIDI pattern and are the
// ones counted, once with the alignment plug at 0 and once at 1.
TEST(VstAllocation, WarmModuleAllocatesNothingWhileProcessing) {
  for (const char* alignment : {"0", "1"}) {
    SCOPED_TRACE(alignment);
    vst_test::FakePlugin fake;
    fake.Script().echoMidi = true;
    std::unique_ptr<Ctl_VST_Plugin> module = vst_test::LoadedVstModule(fake.Path());
    module->GetVstParameters()[0]->SetMidiController(7);
    module->GetVstParameters()[1]->SetMidiController(101);
    module->GetPlug("MIDI Automation")->SetValue("1");
    module->GetPlug("Data Alignment Fix")->SetValue(alignment);
    engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = 100});
    ug_vst_plugin& engine = vst_test::AddEngineObject(bench, *module);
    engine_test::MidiFeed& feed = bench.FeedMidi(engine, "MIDI In");
    bench.FeedConstant(engine, vst_test::PlugIndex(*module, "Signal in"), 0.5f);
    auto send = [&](sample_clock from) {
      for (int i = 0; i < 30; ++i) {
        // Status sits in the low byte, then data 1, then data 2: 0x403C90 is a note on for note 60
        // with velocity 64, and i % 4 moves the note up to 63. The other two messages are
        // controllers 7 and 101, the numbers given to the first two parameters.
        feed.Send(from + static_cast<sample_clock>(i * 3), 0x403C90 + (i % 4) * 0x100);
        feed.Send(from + static_cast<sample_clock>(i * 3 + 1), 0x4007B0);
        feed.Send(from + static_cast<sample_clock>(i * 3 + 2), 0x0065B0);
      }
    };
    bench.Start();
    send(0);
    bench.Run(1000);
    // Queued before the counted call, so that the feed's own storing stays out of the count.
    send(bench.Now());
    EXPECT_EQ(engine_test::CountAllocations([&] { bench.Run(1000); }), 0);
    EXPECT_GT(fake.Log().receivedCount, 0);
    engine.Close();
  }
}

}  // namespace
