// "Control Plugs" on the engine test bench: the running average of an audio input as it is
// published every 100 ms (and at rates where that is no sample, a sample apart), the suspension
// two publishes after its inputs stop streaming, and averages that stay in range when the host's
// blocks are longer than the average's span.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/ug_control_plugs.h"
#include "support/engine_bench.h"
#include "support/returns_within.h"

namespace {

using engine_test::EngineBench;

constexpr int kInterval = 4410;  // 100 ms at 44.1 kHz

// The declared spare output first, as a document lists it, then one audio input.
std::vector<DocumentPlugView> OneAudioInput() {
  return {{0x144, DR_OUT, PT_AUDIO, 0, false, false, ""}, {0x44, DR_IN, PT_AUDIO, 0, false, false, ""}};
}

const ug_control_plugs::AudioCarrier& OnlyCarrier(ug_control_plugs& module) {
  EXPECT_EQ(module.GetAudioCarriers().size(), 1u);
  return module.GetAudioCarriers().front();
}

TEST(ControlPlugsEngine, AConstantInputIsPublishedThenTheModuleSuspendsUntilAChange) {
  struct Case {
    int host_block;
    float published;
  };
  for (const Case& c : {Case{512, 0.49553f}, Case{32, 0.49435f}}) {
    SCOPED_TRACE(c.host_block);
    EngineBench bench({44100.0f, c.host_block});
    auto& module = bench.AddFromDocument<ug_control_plugs>("Plugs", OneAudioInput());
    engine_test::ConstantFeed& input = bench.FeedConstant(module, 1, 0.5f);
    bench.Run(kInterval + 1);
    const ug_control_plugs::AudioCarrier& carrier = OnlyCarrier(module);
    EXPECT_NEAR(carrier.last_published, c.published, 0.000005f);
    EXPECT_TRUE(carrier.changed.load());
    EXPECT_EQ(carrier.plug_index, 1);

    bench.Run(2 * kInterval);
    EXPECT_TRUE(module.IsSuspended()) << "at most two publishes after the input stopped";
    EXPECT_FALSE(module.IsPublishScheduled());
    const float held = carrier.last_published;
    bench.Run(5 * kInterval);
    EXPECT_EQ(carrier.last_published, held);

    input.SetAt(bench.Now(), 0.2f);
    bench.Run(kInterval + 2 * c.host_block);
    EXPECT_LT(carrier.last_published, held) << "a change starts it again";
    EXPECT_TRUE(module.IsPublishScheduled());
  }
}

// Prime block lengths give sub-blocks longer than the average's 1000 samples; a weight of
// 1000 - n below zero would make the average run away.
TEST(ControlPlugsEngine, SpansLongerThanTheAverageGiveTheirMean) {
  EngineBench bench({44100.0f, 4099});
  auto& module = bench.AddFromDocument<ug_control_plugs>("Plugs", OneAudioInput());
  bench.FeedSignal(module, 1, [](sample_clock) { return 0.5f; });
  for (int publish = 0; publish < 20; ++publish) {
    bench.Run(kInterval);
    const ug_control_plugs::AudioCarrier& carrier = OnlyCarrier(module);
    ASSERT_GE(carrier.average.load(), 0.0f);
    ASSERT_LE(carrier.average.load(), 0.5f);
    ASSERT_GE(carrier.last_published, 0.0f);
    ASSERT_LE(carrier.last_published, 0.5f);
  }
}

// Below 10 Hz the publish period, a tenth of the rate, truncates to no sample: each publish still
// comes at least a sample after the last, so a streaming input does not hold the audio thread
// at one clock.
TEST(ControlPlugsEngine, AtAFewHertzAStreamingInputIsPublishedSampleBySample) {
  EngineBench bench({5.0f, 64});
  auto& module = bench.AddFromDocument<ug_control_plugs>("Plugs", OneAudioInput());
  bench.FeedSignal(module, 1, [](sample_clock t) { return t % 2 == 0 ? 0.5f : -0.5f; });
  engine_test::ReturnsWithin(std::chrono::seconds(60), "a block at 5 Hz", [&] { bench.Run(640); });
  EXPECT_TRUE(OnlyCarrier(module).changed.load());
  EXPECT_TRUE(module.IsPublishScheduled());
}

}  // namespace
