// The "Feedback Delay" pair on the engine test bench: one sub-block of delay for samples and
// state changes at any host block size, the delay time it reports, and its sleep. The bench
// runs its probes last, after the input half: what the probe reads must still be the last
// sub-block's. And in the voices of a real container, one loop per voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/container_fixture.h"
#include "engine/voice_test_modules.h"
#include "modules/signal/ug_feedback_delay.h"
#include "modules/signal/ug_math_base.h"
#include "support/engine_bench.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;

float Wave(sample_clock t) { return static_cast<float>(std::sin(0.01 * static_cast<double>(t))); }

struct Pair {
  explicit Pair(EngineBench& bench)
      : in(bench.Add<ug_feedback_delay>()), out(bench.Add<ug_feedback_delay_out>()) {
    in.LinkCompanion(out);
  }
  ug_feedback_delay& in;
  ug_feedback_delay_out& out;
};

struct BlockCase {
  float rate;
  int host_block;
  std::vector<int> blocks;  // host calls of changing length; empty: all of host_block
  int sub_block;
  float volts;
};

TEST(FeedbackDelay, DelaysByOneSubBlockAndSaysSoInMilliseconds) {
  const std::vector<BlockCase> cases = {
      {44100.0f, 32, {}, 32, 0.72562f},
      {44100.0f, 735, {}, 105, 2.38095f},
      {48000.0f, 480, {}, 96, 2.0f},
      {44100.0f, 735, {100, 7, 735, 1, 300, 64, 735, 13}, 105, 2.38095f},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.host_block) + " at " + std::to_string(c.rate));
    EngineBench bench({c.rate, c.host_block});
    Pair pair(bench);
    bench.FeedSignal(pair.in, "Audio In", &Wave);
    AudioProbe& out = bench.Capture(pair.out, "Audio Out");
    AudioProbe& time = bench.Capture(pair.out, "Delay Time Out");
    if (c.blocks.empty()) {
      bench.Run(4000);
    } else {
      for (const int block : c.blocks) bench.ProcessHostBlock(block);
    }
    ASSERT_EQ(bench.GetSubBlockSize(), c.sub_block);
    const std::vector<float>& samples = out.GetSamples();
    for (std::size_t t = 0; t < samples.size(); ++t) {
      const float expected = t < static_cast<std::size_t>(c.sub_block) ? 0.0f : Wave(t - static_cast<std::size_t>(c.sub_block));
      ASSERT_EQ(samples[t], expected) << "at " << t;
    }
    EXPECT_NEAR(time.GetSamples().back() * 10.0f, c.volts, 1e-5f);
    ASSERT_FALSE(time.GetStates().empty());
    EXPECT_EQ(time.GetStates().front(), (AudioProbe::StateChange{0, ST_STATIC}));
  }
}

TEST(FeedbackDelay, StateChangesCrossOneSubBlockLateAndBothHalvesSleep) {
  EngineBench bench({44100.0f, 64});
  Pair pair(bench);
  engine_test::ConstantFeed& input = bench.FeedConstant(pair.in, "Audio In", 0.0f);
  AudioProbe& out = bench.Capture(pair.out, "Audio Out");
  bench.Start();
  const int sub_block = bench.GetSubBlockSize();
  input.SetAt(200, 0.5f);
  bench.Run(2000);
  EXPECT_EQ(out.GetStates().back(), (AudioProbe::StateChange{200 + static_cast<sample_clock>(sub_block), ST_STATIC}));
  EXPECT_EQ(out.GetSamples()[static_cast<std::size_t>(200 + sub_block - 1)], 0.0f);
  EXPECT_EQ(out.GetSamples()[static_cast<std::size_t>(200 + sub_block)], 0.5f);
  EXPECT_EQ(out.GetSamples().back(), 0.5f) << "the value held after both sleep";
  EXPECT_TRUE(pair.in.IsSuspended());
  EXPECT_TRUE(pair.out.IsSuspended());
}

// Records its input; it takes part in polyphony, so that what feeds it runs per voice.
class VoiceRecorder : public ug_base {
 public:
  VoiceRecorder() { SetProcessRoutine(&VoiceRecorder::Record); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<VoiceRecorder>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "", &in_);
  }
  float peak = 0.0f;

 private:
  void Record(int offset, int count) {
    for (int i = offset; i < offset + count; ++i) peak = std::max(peak, std::fabs(in_[i]));
  }
  float* in_ = nullptr;
};

// Per voice: the note's gate and "Multiply" by 0.5 V into the pair, the pair back into
// "Multiply" and into a recorder. Each voice's clones are linked to each other, so that one
// voice's note loops in that voice only.
class FeedbackDelayVoices : public engine_test::ContainerFixture {};

TEST_F(FeedbackDelayVoices, EachVoiceLoopsOnlyItself) {
  SetPolyphony(*root, 3);
  auto& source = Add<engine_test::TestNoteSource>();
  auto& in = Add<ug_feedback_delay>();
  auto& out = Add<ug_feedback_delay_out>();
  in.LinkCompanion(out);
  auto& multiply = Add<ug_math_mult>();
  auto& level = Add<engine_test::ConstantFeed>(0.05f);
  auto& recorder = Add<VoiceRecorder>();
  Connect(source, 0, in, ug_feedback_delay::kAudioIn);
  Connect(multiply, 2, in, ug_feedback_delay::kAudioIn);
  Connect(out, ug_feedback_delay_out::kAudioOut, multiply, 0);
  Connect(level, 0, multiply, 1);
  Connect(out, ug_feedback_delay_out::kAudioOut, recorder, 0);
  FinishBuild();
  Start();
  ASSERT_EQ(root->GetVoiceCount(), 3);
  root->NoteOn(master.GetEngineClock(), 0, 60, 100, 1);
  Run(20 * kHostBlock);

  for (int v = 0; v < root->GetVoiceCount(); ++v) {
    SCOPED_TRACE("voice " + std::to_string(v));
    const Voice& voice = root->GetVoiceAt(v);
    ug_feedback_delay* half = nullptr;
    VoiceRecorder* heard = nullptr;
    for (int m = 0; m < voice.GetModuleCount(); ++m) {
      if (auto* found = dynamic_cast<ug_feedback_delay*>(&voice.GetModule(m))) half = found;
      if (auto* found = dynamic_cast<VoiceRecorder*>(&voice.GetModule(m))) heard = found;
    }
    ASSERT_NE(half, nullptr);
    ASSERT_NE(heard, nullptr);
    ASSERT_NE(half->GetPartner(), nullptr);
    EXPECT_EQ(half->GetPartner()->GetPartner(), half);
    EXPECT_EQ(half->GetPartner()->GetVoiceNumber(), half->GetVoiceNumber());
    EXPECT_EQ(half->GetVoiceNumber(), v);
    // The gate of 1.0 plus half of what came round: 1, 1.5, 1.75, ... towards 2.
    EXPECT_NEAR(heard->peak, v == 1 ? 2.0f : 0.0f, 1e-3f);
  }
  EXPECT_EQ(in.GetPartner(), &out);
}

}  // namespace
