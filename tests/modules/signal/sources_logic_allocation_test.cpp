// The phase-distortion oscillator, followers, logic modules and switches allocate nothing once
// running, on streaming and on static inputs and through their timed calls. This program counts
// allocations (support/allocation_counter.cpp replaces the global allocation functions).
#include <gtest/gtest.h>

#include <cmath>

#include "modules/signal/ug_logic_complex.h"
#include "modules/signal/ug_logic_gate.h"
#include "modules/signal/ug_logic_not.h"
#include "modules/signal/ug_monostable.h"
#include "modules/signal/ug_oscillator_pd.h"
#include "modules/signal/ug_peak_det.h"
#include "modules/signal/ug_sample_hold.h"
#include "modules/signal/ug_switch.h"
#include "modules/signal/ug_switch2.h"
#include "modules/signal/ug_test_tone.h"
#include "document_plugs.h"
#include "oscillator_patch.h"
#include "support/allocation_counter.h"
#include "support/engine_bench.h"

namespace {

using engine_test::EngineBench;
using signal_test::RepeatedPlugs;

// A square of the period, high for its first half.
float Square(sample_clock t, sample_clock period) { return t % period < period / 2 ? 0.5f : 0.0f; }

// Adds one Module to the bench and drives its audio inputs. With an empty plug list the module is
// built by a plain Add; with a list it is built from those document plugs instead, for the types
// whose repeated plugs come from the document.
template <class Module>
void AddFed(EngineBench& bench, bool streaming, std::vector<DocumentPlugView> plugs = {}) {
  Module& module = plugs.empty() ? bench.Add<Module>() : bench.AddFromDocument<Module>("Module", std::move(plugs));
  for (int plug = 0; plug < module.GetPlugCount(); ++plug) {
    const UPlug& p = *module.GetPlug(plug);
    if (p.GetDirection() != DR_IN || p.GetDatatype() != PT_AUDIO) continue;
    // The period grows with the plug index, 300 samples for plug 0 and 370 for plug 1, so the
    // inputs of one module rise and fall at different times instead of in step.
    const sample_clock period = 300 + 70 * static_cast<sample_clock>(plug);
    if (streaming) {
      bench.FeedSignal(module, plug, [period](sample_clock t) { return Square(t, period); });
    } else {
      bench.FeedConstant(module, plug, 0.5f);
    }
  }
  // Comes after the loop, when the audio inputs already have their feeds.
  signal_test::FixInputs(bench, module);
}

// Both passes build a fresh bench that holds all the modules together, so a single count covers
// the whole set. A failure therefore names the pass, not the module.
TEST(SourcesAndLogicAllocation, NothingAllocatesOnceRunning) {
  for (const bool streaming : {true, false}) {
    SCOPED_TRACE(streaming ? "streaming" : "static");
    EngineBench bench;
    AddFed<ug_oscillator_pd>(bench, streaming);
    AddFed<ug_test_tone>(bench, streaming);
    AddFed<ug_peak_det>(bench, streaming);
    AddFed<ug_monostable>(bench, streaming);
    AddFed<ug_sample_hold>(bench, streaming);
    AddFed<ug_logic_AND>(bench, streaming, RepeatedPlugs({{DR_OUT, PT_AUDIO}}, 1, DR_IN, 0x49, 8));
    AddFed<ug_logic_not>(bench, streaming);
    AddFed<ug_logic_Bin_Count>(bench, streaming);
    AddFed<ug_logic_counter>(bench, streaming, RepeatedPlugs({{DR_IN, PT_AUDIO}, {DR_IN, PT_AUDIO}}, 2, DR_OUT, 0x8, 4));
    AddFed<ug_logic_decade>(bench, streaming);
    AddFed<ug_logic_shift>(bench, streaming);
    AddFed<ug_switch>(bench, streaming, RepeatedPlugs({{DR_IN, PT_ENUM}, {DR_IN, PT_AUDIO}}, 2, DR_OUT, 0x4c, 3));
    AddFed<ug_switch2>(bench, streaming, RepeatedPlugs({{DR_IN, PT_ENUM}, {DR_OUT, PT_AUDIO}}, 2, DR_IN, 0x24c, 3));
    // Warm-up outside the count: whatever the modules allocate while starting and settling in
    // these 20000 samples is not held against them.
    bench.Run(20000);
    // Only the run is inside the counted call. Over 44100 samples a square of period 370 goes
    // through about 119 cycles, so a streaming pass meets many edges. The result is stored first,
    // which keeps the allocations of the check itself out of the count.
    const long allocations = engine_test::CountAllocations([&] { bench.Run(44100); });
    EXPECT_EQ(allocations, 0);
  }
}

}  // namespace
