// "Multistage Env" at 44.1 kHz, made by its document half: segment timings with the gate held
// and released, the sustain glide on a new table, a rate-0 segment (also as the first segment, in
// the release, and with a plug change or a new table in its one sample), a release without a
// sustain point, the note cut, and program changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "modules/signal/ug_envelope_ms.h"
#include "modules/ui/ctl_env_edit.h"
#include "panel_patch.h"
#include "support/scripted_feed.h"

namespace {

using panel_test::PanelPatch;

constexpr sample_clock kGateOn = 256;

struct EnvelopePatch : PanelPatch<Ctl_Env_Edit> {
  // The gate a constant the test sets, or the streamed signal.
  explicit EnvelopePatch(const std::string& text, engine_test::StreamFeed::Signal streamed_gate = {})
      : PanelPatch("Multistage Env") {
    if (!text.empty()) panel->SetPatchValueText(-1, text);
    engine = &BuildEngine<ug_envelope_ms>(*panel);
    if (streamed_gate) {
      bench.FeedSignal(*engine, "Gate", std::move(streamed_gate));
    } else {
      gate = &bench.FeedConstant(*engine, "Gate", 0.0f);
    }
    out = &bench.Capture(*engine, "Signal Out");
  }
  const std::vector<float>& Run(std::int64_t samples) {
    bench.Run(samples);
    return out->GetSamples();
  }
  // The samples from `from` up to and including the first that is `level`; -1 when none is.
  std::int64_t SamplesTo(sample_clock from, float level) const {
    const std::vector<float>& samples = out->GetSamples();
    for (auto i = static_cast<std::size_t>(from); i < samples.size(); ++i) {
      if (samples[i] == level) return static_cast<std::int64_t>(i) - from + 1;
    }
    return -1;
  }

  ug_envelope_ms* engine = nullptr;
  engine_test::ConstantFeed* gate = nullptr;
  engine_test::AudioProbe* out = nullptr;
};

struct Stage {
  float level;          // reached (1.0 = 10 V)
  std::int64_t samples;  // after the previous stage was reached
};

struct TimingCase {
  const char* text;  // "" for the default
  std::vector<Stage> held;
  Stage released;
};

TEST(EnvelopeEngineTest, SegmentTimings) {
  const TimingCase cases[] = {
      {"(0.05,0.5)(0.25,1.0)S(0.5,0.2)(2.0,0.0)", {{0.5f, 2205}, {1.0f, 8820}, {0.2f, 11025}}, {0.0f, 66150}},
      {"", {{1.0f, 4410}, {0.8f, 13230}}, {0.0f, 26460}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.text);
    EnvelopePatch patch(c.text);
    patch.gate->SetAt(kGateOn, 1.0f);
    sample_clock at = kGateOn;
    std::int64_t total = 0;
    for (const Stage& stage : c.held) total += stage.samples;
    patch.Run(kGateOn + total + 4096);
    for (const Stage& stage : c.held) {
      const std::int64_t took = patch.SamplesTo(at, stage.level);
      EXPECT_NEAR(static_cast<double>(took), static_cast<double>(stage.samples), 1.0) << stage.level;
      at += took;
    }
    EXPECT_TRUE(patch.engine->IsSuspended()) << "asleep at the sustain level";
    const sample_clock release = patch.bench.Now();
    patch.gate->SetAt(release, 0.0f);
    patch.Run(c.released.samples + 1000);
    EXPECT_NEAR(static_cast<double>(patch.SamplesTo(release, c.released.level)),
                static_cast<double>(c.released.samples), 1.0);
  }
}

TEST(EnvelopeEngineTest, RateZeroSegmentAndReleaseWithoutSustain) {
  const char* text = "(0.2,0.6)(0.5,0.6)(0.6,1.0)(0.9,0.3)";
  {
    EnvelopePatch held(text);
    held.gate->SetAt(kGateOn, 1.0f);
    held.Run(kGateOn + 8820 + 4410 + 1000);
    const std::int64_t first = held.SamplesTo(kGateOn, 0.6f);
    EXPECT_NEAR(static_cast<double>(first), 8820.0, 1.0);
    // One sample for the flat segment, then 0.4 at 4 per second.
    EXPECT_NEAR(static_cast<double>(held.SamplesTo(kGateOn + first, 1.0f)), 4411.0, 1.0);
  }
  EnvelopePatch released(text);
  released.gate->SetAt(kGateOn, 1.0f);
  released.gate->SetAt(kGateOn + 2205, 0.0f);
  const std::vector<float>& out = released.Run(kGateOn + 2205 + 2835 + 1000);
  EXPECT_NEAR(out[kGateOn + 2204], 0.15f, 1e-4f) << "1.5 V at the release";
  EXPECT_NEAR(static_cast<double>(released.SamplesTo(kGateOn + 2205, 0.3f)), 2835.0, 1.0) << "up to the end level";
  EXPECT_FLOAT_EQ(out.back(), 0.3f) << "and held there";
}

// The gate set once, not streamed: the stage after the edge is set up a second time as the plug
// change is handled.
TEST(EnvelopeEngineTest, RateZeroSegmentFromAStaticGateTakesOneSample) {
  {
    SCOPED_TRACE("a delay before the attack");
    EnvelopePatch patch("(0.1,0.0)S(0.3,1.0)(0.5,0.0)");
    patch.gate->SetAt(kGateOn, 1.0f);
    patch.Run(kGateOn + 8820 + 1000);
    // One sample for the flat segment, then 1.0 at 5 per second.
    EXPECT_NEAR(static_cast<double>(patch.SamplesTo(kGateOn, 1.0f)), 8821.0, 1.0);
    EXPECT_FLOAT_EQ(patch.out->GetSamples().back(), 1.0f) << "held at the sustain";
  }
  SCOPED_TRACE("a flat segment in the release");
  EnvelopePatch patch("(0.1,1.0)S(0.2,0.5)(0.3,0.5)(0.5,0.0)");
  patch.gate->SetAt(kGateOn, 1.0f);
  patch.Run(kGateOn + 4410 + 4410 + 1000);
  ASSERT_FLOAT_EQ(patch.out->GetSamples().back(), 0.5f);
  const sample_clock release = patch.bench.Now();
  patch.gate->SetAt(release, 0.0f);
  patch.Run(8820 + 1000);
  // One sample for the flat segment, then 0.5 down at 2.5 per second.
  EXPECT_NEAR(static_cast<double>(patch.SamplesTo(release, 0.0f)), 8821.0, 1.0);
  EXPECT_EQ(patch.out->GetSamples().back(), 0.0f);
}

// A streamed gate rises at the last sample of a block, so that the flat first segment's one
// sample is that one and the next stage begins with the next block; a change that arrives there
// sets up the flat segment again, which still takes its one sample.
TEST(EnvelopeEngineTest, RateZeroSegmentTakesOneSampleWhenAChangeLandsInIt) {
  constexpr sample_clock kRise = 255;
  const auto gate = [](sample_clock t) { return t >= kRise ? 1.0f : 0.0f; };
  const char* text = "(0.1,0.0)S(0.3,1.0)(0.5,0.0)";
  {
    SCOPED_TRACE("an overall level change");
    EnvelopePatch patch(text, gate);
    engine_test::ConstantFeed& overall = patch.bench.FeedConstant(*patch.engine, "Overall Level", 1.0f);
    overall.SetAt(kRise + 1, 0.5f);
    patch.Run(kRise + 8820 + 1000);
    EXPECT_NEAR(static_cast<double>(patch.SamplesTo(kRise, 0.5f)), 8821.0, 1.0) << "1.0 at half the level";
  }
  SCOPED_TRACE("a new table");
  EnvelopePatch patch(text, gate);
  patch.Run(kRise + 1);
  ASSERT_EQ(patch.bench.Now() % 128, 0) << "at a block's start";
  patch.panel->SetPatchValueText(-1, "(0.1,0.0)S(0.3,0.8)(0.5,0.0)");
  patch.Run(8820 + 1000);
  EXPECT_NEAR(static_cast<double>(patch.SamplesTo(kRise, 0.8f)), 8821.0, 1.0) << "0.8 at 4 per second";
}

TEST(EnvelopeEngineTest, NewSustainLevelGlides) {
  EnvelopePatch patch("");
  patch.gate->SetAt(kGateOn, 1.0f);
  patch.Run(128 * 160);  // held at 8 V
  ASSERT_FLOAT_EQ(patch.out->GetSamples().back(), 0.8f);
  const sample_clock stored = patch.bench.Now();
  patch.panel->SetPatchValueText(-1, "(0.1,1.0)S(0.4,0.5)(1.0,0.0)");
  patch.Run(7938 + 1000);
  EXPECT_NEAR(static_cast<double>(patch.SamplesTo(stored, 0.5f)), 7938.0, 1.0);
  EXPECT_FLOAT_EQ(patch.out->GetSamples().back(), 0.5f);
}

TEST(EnvelopeEngineTest, AHoldTakesTheOverallLevelAMovingOneStopsAt) {
  // Held at 8 V, "Overall Level" moves from 10 V to 5 V and stops there.
  const sample_clock moves = 128 * 160;
  const sample_clock stops = moves + 1000;
  EnvelopePatch patch("");
  auto& overall = patch.bench.Add<engine_test::ScriptedFeed>(
      [=](sample_clock t) {
        if (t < moves) return 1.0f;
        return t < stops ? 1.0f - 0.5f * static_cast<float>(t - moves) / 1000.0f : 0.5f;
      },
      std::vector<engine_test::ScriptedFeed::Change>{{0, ST_STATIC}, {moves, ST_RUN}, {stops, ST_STOP}});
  patch.bench.Connect(overall, 0, *patch.engine, "Overall Level");
  patch.gate->SetAt(kGateOn, 1.0f);
  const std::vector<float>& out = patch.Run(stops + 4096);
  EXPECT_FLOAT_EQ(out[moves - 1], 0.8f);
  EXPECT_NEAR(out[moves + 500], 0.8f * 0.75f, 1e-4f) << "followed while it moves";
  EXPECT_FLOAT_EQ(out.back(), 0.4f) << "and held where it stopped";
  EXPECT_TRUE(patch.engine->IsSuspended());
}

TEST(EnvelopeEngineTest, CutFadesIn15Samples) {
  EnvelopePatch patch("");
  patch.gate->SetAt(kGateOn, 1.0f);
  patch.Run(128 * 160);
  const sample_clock cut = patch.bench.Now();
  patch.engine->AddEvent(patch.bench.GetMaster().NewEvent(cut, UET_NOTE_CUT, 0, 60), true);
  patch.Run(128);
  const std::int64_t took = patch.SamplesTo(cut, 0.0f);
  EXPECT_GE(took, 14);
  EXPECT_LE(took, 15);
}

TEST(EnvelopeEngineTest, HostProgramChangePlaysTheProgramsEnvelope) {
  EnvelopePatch patch("");
  patch.panel->SetPatchValueText(1, "(0.05,0.5)(0.25,1.0)S(0.5,0.2)(2.0,0.0)");
  patch.Run(128);
  patch.container->SetCurrentProgram(1);
  patch.gate->SetAt(kGateOn, 1.0f);
  patch.Run(kGateOn + 2205 + 8820 + 1000);
  const std::int64_t first = patch.SamplesTo(kGateOn, 0.5f);
  EXPECT_NEAR(static_cast<double>(first), 2205.0, 1.0);
  EXPECT_NEAR(static_cast<double>(patch.SamplesTo(kGateOn + first, 1.0f)), 8820.0, 1.0);
}

}  // namespace
