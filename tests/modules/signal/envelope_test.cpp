// "ADSR" and "8 Stage Env" on the engine test bench at 44.1 kHz: stage timings by the rate law,
// gate edges, streaming inputs, the note cut, sleep, and registration with the voice's note
// source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "engine/voice.h"
#include "engine/voice_driving_source.h"
#include "modules/signal/ug_envelope.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "support/fake_application.h"
#include "support/real_container_setup.h"
#include "support/voice_gate.h"
#include "support/signal_measure.h"

namespace {

using engine_test::AddToContainer;
using engine_test::AudioProbe;
using engine_test::ConstantFeed;
using engine_test::EngineBench;
using Values = std::map<std::string, std::string>;

constexpr double kRate = 44100.0;

// Samples of a linear sweep over `distance` (1.0 = full scale) at a rate input of `volts`: a
// full sweep lasts 2^(V - 20/3) seconds.
double SweepSamples(double distance, double volts) { return distance * std::exp2(volts - 20.0 / 3.0) * kRate; }

// The number of samples from `start` up to and including the first sample at `level` (within
// float rounding); -1 when it never gets there.
std::int64_t SamplesToReach(const std::vector<float>& out, std::int64_t start, float level) {
  for (std::size_t i = static_cast<std::size_t>(start); i < out.size(); ++i) {
    if (std::fabs(out[i] - level) < 2e-7f) return static_cast<std::int64_t>(i) - start + 1;
  }
  return -1;
}

// An envelope with a gate held by a feed; every other input fixed.
template <class Envelope>
struct EnvelopePatch {
  EnvelopePatch() : env(bench.Add<Envelope>()), gate(bench.FeedConstant(env, "Gate", 1.0f)) {}
  void Fix(const Values& values = {}) {
    signal_test::FixInputs(bench, env, values);
    out = &bench.Capture(env, "Signal Out");
  }
  const std::vector<float>& Run(std::int64_t samples) {
    bench.Run(samples);
    return out->GetSamples();
  }
  // Sends the voice's cut at that time, as the note source does for a stolen voice.
  void CutAt(sample_clock time) {
    env.AddEvent(bench.GetMaster().NewEvent(time, UET_NOTE_CUT, 0, 60), true);
  }

  EngineBench bench;
  Envelope& env;
  ConstantFeed& gate;
  AudioProbe* out = nullptr;
};

// --- Stage timings ---

struct Segment {
  float level;     // where the segment ends (1.0 = 10 V)
  double samples;  // how long it takes, by the rate law
  bool after_release = false;  // starts where the gate falls, not where the last one ended
};

struct TimingCase {
  const char* name;
  bool eight_stage;
  Values values;
  sample_clock gate_falls;  // 0: the gate stays high
  std::vector<Segment> segments;
};

TEST(EnvelopeStages, TimingsFollowTheRateLaw) {
  const std::vector<TimingCase> cases = {
      {"ADSR defaults", false, {}, 10000,
       {{1.0f, SweepSamples(1.0, 0)}, {0.7f, SweepSamples(0.3, 5)}, {0.0f, SweepSamples(0.7, 4), true}}},
      {"ADSR sustain 3 V, release 0 V", false, {{"Sustain", "3"}, {"Release", "0"}}, 20000,
       {{1.0f, SweepSamples(1.0, 0)}, {0.3f, SweepSamples(0.7, 5)}, {0.0f, SweepSamples(0.3, 0), true}}},
      {"8 Stage defaults: holds at segment 2 until the gate falls", true, {}, 20000,
       {{1.0f, SweepSamples(1.0, 2)},
        {0.6f, SweepSamples(0.4, 5)},
        {0.8f, SweepSamples(0.2, 6)},
        {0.2f, SweepSamples(0.6, 3), true},
        {0.0f, SweepSamples(0.2, 6)}}},
      {"8 Stage without sustain runs through to End Seg", true, {{"Sus Seg", "10"}}, 0,
       {{1.0f, SweepSamples(1.0, 2)},
        {0.6f, SweepSamples(0.4, 5)},
        {0.8f, SweepSamples(0.2, 6)},
        {0.2f, SweepSamples(0.6, 3)},
        {0.0f, SweepSamples(0.2, 6)}}},
      {"8 Stage ending at segment 2", true, {{"Sus Seg", "10"}, {"End Seg", "2"}}, 0,
       {{1.0f, SweepSamples(1.0, 2)}, {0.6f, SweepSamples(0.4, 5)}, {0.0f, SweepSamples(0.6, 6)}}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto check = [&](auto& patch) {
      patch.Fix(c.values);
      if (c.gate_falls > 0) {
        patch.bench.Start();
        patch.gate.SetAt(c.gate_falls, 0.0f);
      }
      double total = static_cast<double>(c.gate_falls);
      for (const Segment& s : c.segments) total += s.samples;
      const std::vector<float>& out = patch.Run(static_cast<std::int64_t>(total) + 1000);
      std::int64_t start = 0;
      for (std::size_t i = 0; i < c.segments.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        const Segment& s = c.segments[i];
        if (s.after_release) start = static_cast<std::int64_t>(c.gate_falls);
        const std::int64_t reached = SamplesToReach(out, start, s.level);
        ASSERT_GT(reached, 0);
        EXPECT_NEAR(static_cast<double>(reached), s.samples, 1.0);
        start += reached;
      }
      // It ends static at its last level.
      EXPECT_FLOAT_EQ(out.back(), c.segments.back().level);
      EXPECT_EQ(patch.out->GetStates().back().state, ST_STATIC);
    };
    if (c.eight_stage) {
      EnvelopePatch<ug_8_stage> patch;
      check(patch);
    } else {
      EnvelopePatch<ug_adsr> patch;
      check(patch);
    }
  }
}

// A slow ramp accumulates its float steps, so it reaches full scale within a little of its
// countdown rather than to the sample.
TEST(EnvelopeStages, TenVoltsSweepFullScaleInAboutTenSeconds) {
  EnvelopePatch<ug_adsr> patch;
  patch.Fix({{"Attack", "10"}});
  const std::vector<float>& out = patch.Run(450000);
  const auto top = std::find_if(out.begin(), out.end(), [](float level) { return level >= 0.9999f; });
  ASSERT_NE(top, out.end());
  EXPECT_NEAR(static_cast<double>(top - out.begin()) / kRate, 10.08, 0.03);
}

// The gate's default is 1 V: an unpatched envelope rises to its sustain level, holds it and
// sleeps.
TEST(EnvelopeStages, AnUnpatchedEnvelopeHoldsItsSustainLevelAndSleeps) {
  EngineBench bench;
  auto& env = bench.Add<ug_adsr>();
  signal_test::FixInputs(bench, env);
  AudioProbe& out = bench.Capture(env, "Signal Out");
  bench.Run(10000);  // past the decay
  EXPECT_NEAR(static_cast<double>(SamplesToReach(out.GetSamples(), 0, 1.0f)), SweepSamples(1.0, 0), 1.0);
  EXPECT_FLOAT_EQ(out.GetSamples().back(), 0.7f);
  EXPECT_EQ(out.GetStates().back().state, ST_STATIC);
  EXPECT_TRUE(env.IsSuspended());
  EXPECT_FALSE(bench.GetMaster().IsInRunList(env));
}

// "End Seg" comes from the project: a value beyond the stages acts as the nearest stage instead
// of reading past them.
TEST(EnvelopeStages, AnEndSegmentOutsideTheStagesIsHeldToThem) {
  for (const char* end : {"100", "-3"}) {
    SCOPED_TRACE(end);
    EnvelopePatch<ug_8_stage> patch;
    patch.Fix({{"Sus Seg", "10"}, {"End Seg", end}});
    const std::vector<float>& out = patch.Run(60000);
    EXPECT_EQ(engine_test::CountNonFinite(out), 0u);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(patch.env.GetCurrentStage(), std::string(end) == "100" ? 7 : 0);
  }
}

// --- Gate edges ---

TEST(EnvelopeGate, AFallingGateDuringTheAttackReleasesFromThePresentLevel) {
  EnvelopePatch<ug_adsr> patch;
  patch.Fix();
  patch.bench.Start();
  patch.gate.SetAt(200, 0.0f);
  const std::vector<float>& out = patch.Run(8000);
  const float at_fall = out[199];
  EXPECT_NEAR(at_fall, 200.0 / SweepSamples(1.0, 0), 1e-4);
  EXPECT_LT(out[200], at_fall);  // no decay stage: the release starts at once
  EXPECT_NEAR(static_cast<double>(SamplesToReach(out, 200, 0.0f)), SweepSamples(at_fall, 4), 1.0);
}

TEST(EnvelopeGate, ARisingGateDuringTheReleaseRestartsTheAttackFromThePresentLevel) {
  EnvelopePatch<ug_adsr> patch;
  patch.Fix();
  patch.bench.Start();
  patch.gate.SetAt(6000, 0.0f);
  patch.gate.SetAt(7000, 1.0f);
  const std::vector<float>& out = patch.Run(9000);
  const float at_rise = out[6999];
  EXPECT_GT(at_rise, 0.1f);
  EXPECT_GT(out[7000], at_rise);
  EXPECT_NEAR(static_cast<double>(SamplesToReach(out, 7000, 1.0f)), SweepSamples(1.0 - at_rise, 0), 1.0);
}

TEST(EnvelopeGate, AStreamingGateStartsTheAttackAtItsExactSample) {
  EngineBench bench;
  auto& env = bench.Add<ug_adsr>();
  std::vector<float> gate(3000, 0.0f);
  std::fill(gate.begin() + 300, gate.begin() + 1000, 1.0f);  // up at 300, down at 1000
  bench.FeedBuffer(env, "Gate", gate);
  signal_test::FixInputs(bench, env);
  AudioProbe& out = bench.Capture(env, "Signal Out");
  bench.Run(3000);
  const std::vector<float>& samples = out.GetSamples();
  EXPECT_EQ(samples[299], 0.0f);
  EXPECT_GT(samples[300], 0.0f);
  EXPECT_NEAR(static_cast<double>(SamplesToReach(samples, 300, 1.0f)), SweepSamples(1.0, 0), 1.0);
  EXPECT_LT(samples[1000], samples[999]);  // the decay gave way to the release at the falling edge
}

// --- Streaming inputs ---

TEST(EnvelopeStreaming, AStreamingRateRampsAtTheSameSpeed) {
  EngineBench bench;
  auto& env = bench.Add<ug_adsr>();
  bench.FeedConstant(env, "Gate", 1.0f);
  bench.FeedSignal(env, "Attack", [](sample_clock) { return 0.0f; });  // 0 V, streaming
  signal_test::FixInputs(bench, env);
  AudioProbe& out = bench.Capture(env, "Signal Out");
  bench.Run(6000);
  // The sample that reaches the target is the next stage's first.
  const std::vector<float>& samples = out.GetSamples();
  const auto peak = std::max_element(samples.begin(), samples.end());
  EXPECT_NEAR(static_cast<double>(peak - samples.begin() + 1), SweepSamples(1.0, 0), 1.0);
  EXPECT_GT(*peak, 0.9999f);
  EXPECT_FLOAT_EQ(samples.back(), 0.7f);
}

// A rate input that carries NaN for 8 frames in the attack, the decay and the release: the
// envelope stays finite, and once it has come to rest, from the next gate on, plays as if the NaN
// had never come. (A NaN sample holds the level, so a ramp under way ends a little later.)
template <class Envelope>
std::vector<float> RenderWithRateBursts(const char* rate_plug, bool bursts) {
  EngineBench bench;
  auto& env = bench.Add<Envelope>();
  bench.FeedSignal(env, "Gate", [](sample_clock t) { return (t % 20000) < 3000 ? 1.0f : 0.0f; });
  bench.FeedSignal(env, rate_plug, [bursts](sample_clock t) {
    const bool burst = t < 20000 && (t % 1000) < 8;
    return bursts && burst ? std::numeric_limits<float>::quiet_NaN() : 0.1f;
  });
  // The release ends before the next gate.
  signal_test::FixInputs(bench, env, {{"Rate 4", "3"}});
  AudioProbe& out = bench.Capture(env, "Signal Out");
  bench.Run(30000);
  return out.GetSamples();
}

TEST(EnvelopeStreaming, ANanBurstOnARateIsForgottenByTheNextGate) {
  struct Case {
    const char* rate;
    std::vector<float> (*render)(const char*, bool);
  };
  const std::vector<Case> cases = {
      {"Attack", RenderWithRateBursts<ug_adsr>},   {"Decay", RenderWithRateBursts<ug_adsr>},
      {"Release", RenderWithRateBursts<ug_adsr>},  {"Rate 0", RenderWithRateBursts<ug_8_stage>},
      {"Rate 1", RenderWithRateBursts<ug_8_stage>}, {"Rate 3", RenderWithRateBursts<ug_8_stage>},
      {"Rate 4", RenderWithRateBursts<ug_8_stage>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::vector<float> clean = c.render(c.rate, false);
    const std::vector<float> burst = c.render(c.rate, true);
    EXPECT_EQ(engine_test::CountNonFinite(burst), 0u);
    EXPECT_EQ(std::vector<float>(burst.begin() + 20000, burst.end()), std::vector<float>(clean.begin() + 20000, clean.end()));
  }
}

TEST(EnvelopeStreaming, AStreamingSustainIsChasedAndThenFollowed) {
  EngineBench bench;
  auto& env = bench.Add<ug_adsr>();
  bench.FeedConstant(env, "Gate", 1.0f);
  const auto sustain = [](sample_clock t) { return 0.5f + 0.1f * static_cast<float>(std::sin(static_cast<double>(t) * 0.001)); };
  bench.FeedSignal(env, "Sustain", sustain);
  signal_test::FixInputs(bench, env, {{"Decay", "0"}});
  AudioProbe& out = bench.Capture(env, "Signal Out");
  bench.Run(4000);
  const std::vector<float>& samples = out.GetSamples();
  for (sample_clock t = 2000; t < 4000; t += 250) {
    EXPECT_FLOAT_EQ(samples[static_cast<std::size_t>(t)], sustain(t)) << "at " << t;
  }
}

TEST(EnvelopeStreaming, AStreamingOverallLevelScalesEveryStage) {
  EngineBench bench;
  auto& scaled = bench.Add<ug_adsr>();
  auto& plain = bench.Add<ug_adsr>();
  const auto overall = [](sample_clock t) { return 0.5f + 0.5f * static_cast<float>(t % 100) / 100.0f; };
  bench.FeedSignal(scaled, "Overall Level", overall);
  for (ug_adsr* env : {&scaled, &plain}) {
    bench.FeedConstant(*env, "Gate", 1.0f);
    signal_test::FixInputs(bench, *env);
  }
  AudioProbe& scaled_out = bench.Capture(scaled, "Signal Out");
  AudioProbe& plain_out = bench.Capture(plain, "Signal Out");
  bench.Run(8000);
  for (std::size_t t : {100u, 433u, 1000u, 4000u, 7999u}) {
    EXPECT_NEAR(scaled_out.GetSamples()[t], plain_out.GetSamples()[t] * overall(t), 1e-5) << "at " << t;
  }
  EXPECT_EQ(scaled_out.GetStates().back().state, ST_RUN);  // the held level is scaled every sample
}

// --- Note cut ---

TEST(EnvelopeNoteCut, FadesLinearlyToExactlyZeroInFifteenSamples) {
  EnvelopePatch<ug_adsr> patch;
  patch.Fix();
  patch.Run(6000);  // holding at the sustain level, asleep
  patch.CutAt(6000);
  const std::vector<float>& out = patch.Run(2000);
  EXPECT_FLOAT_EQ(out[5999], 0.7f);
  const std::int64_t fade = SamplesToReach(out, 6000, 0.0f);
  EXPECT_GE(fade, 14);
  EXPECT_LE(fade, 15);
  EXPECT_EQ(out[static_cast<std::size_t>(6000 + fade - 1)], 0.0f);
  EXPECT_NEAR(out[6000] - out[6001], 0.7f * ug_envelope_base::kCutFadeRate, 1e-6);
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_EQ(patch.env.GetCurrentStage(), 2);  // the end stage
  EXPECT_TRUE(patch.env.IsSuspended());
  // The gate is still high, but a cut voice waits for a new rising edge.
  patch.gate.SetAt(8100, 0.0f);
  patch.gate.SetAt(8200, 1.0f);
  EXPECT_GT(patch.Run(300).back(), 0.0f);
}

// --- Registration with the voice's note source ---

using CuttingNoteSource = engine_test::GateNoteSource;
using Sink = engine_test::VoiceSink;

TEST(EnvelopeVoices, EachVoicesEnvelopeRegistersWithThatVoicesNoteSource) {
  engine_test::FakeApplication app;
  app.sample_rate = 44100.0f;
  OvAudioMaster master(app);
  master.SetSubBlockSize(64);
  auto root = std::make_unique<ug_container>();
  root->SetAudioMaster(&master);
  root->BuildDeclaredPlugs();
  *static_cast<short*>(root->GetPlug(ug_container::kPolyphony)->GetValuePtr()) = 3;
  auto& source = AddToContainer<CuttingNoteSource>(*root, master);
  auto& env = AddToContainer<ug_adsr>(*root, master);
  auto& sink = AddToContainer<Sink>(*root, master);
  ug_base::Connect(*source.GetPlug(0), *env.GetPlug(ug_adsr::kGate));
  ug_base::Connect(*env.GetPlug(ug_adsr::kSignalOut), *sink.GetPlug(0));
  for (int plug = ug_adsr::kAttack; plug <= ug_adsr::kOverallLevel; ++plug) env.GetPlug(plug)->SetValueFromText("5");
  engine_test::StartContainer(*root, master);

  ASSERT_EQ(root->GetVoiceCount(), 3);
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE("voice " + std::to_string(v));
    auto* voice_source = dynamic_cast<CuttingNoteSource*>(root->GetVoiceAt(v).GetNoteSource());
    ASSERT_NE(voice_source, nullptr);
    ASSERT_EQ(voice_source->envelopes.size(), 1u);
    EXPECT_NE(dynamic_cast<ug_adsr*>(voice_source->envelopes.front()), nullptr);
    EXPECT_EQ(voice_source->envelopes.front()->GetVoiceNumber(), v);
  }
  EXPECT_EQ(source.envelopes.front(), &env);

  for (int i = 0; i < 400; ++i) master.ProcessBlock(64);  // at the sustain level
  EXPECT_FLOAT_EQ(env.GetLevel(), 0.5f);
  root->GetVoiceAt(0).Cut(master.GetEngineClock(), 0, 60, 64);
  master.ProcessBlock(64);
  EXPECT_EQ(env.GetLevel(), 0.0f);
  auto& other = *static_cast<ug_adsr*>(dynamic_cast<CuttingNoteSource*>(root->GetVoiceAt(1).GetNoteSource())->envelopes.front());
  EXPECT_FLOAT_EQ(other.GetLevel(), 0.5f);  // the other voices play on

  // A voice put to sleep and started again starts from silence.
  Voice& reused = root->GetVoiceAt(1);
  reused.Release(master.GetEngineClock(), 0, 60);
  reused.Sleep();
  ASSERT_TRUE(other.HasFlag(ug_flags::kAsleep));
  reused.Wake(master.GetEngineClock());
  EXPECT_EQ(other.GetLevel(), 0.0f);
  EXPECT_EQ(other.GetCurrentStage(), 2);
  root.reset();
}

}  // namespace
