// The engine test bench itself: what it feeds arrives exactly, at the exact sample, whatever the
// block sizes, and its measurements read known signals right.
#include "support/engine_bench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine_stand_ins.h"
#include "support/signal_measure.h"

namespace engine_test {
namespace {

// The second number is the sub-block size the engine is expected to choose for the first.
struct BlockCase {
  int host_block_size;
  int sub_block_size;
};

class BenchBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BenchBlockTest, CapturesAConstantExactly) {
  EngineBench bench({.sample_rate = 44100.0f, .host_block_size = GetParam().host_block_size});
  auto& follower = bench.Add<Follower>();
  bench.FeedConstant(follower, "In", 0.3f);
  AudioProbe& direct = bench.Capture(follower, "Out");
  bench.Run(100000);
  ASSERT_EQ(bench.GetSubBlockSize(), GetParam().sub_block_size);
  ASSERT_EQ(direct.GetSamples().size(), 100000u);
  // Compared without tolerance, and stopped at the first wrong sample so that a failure does not
  // print thousands of lines.
  for (std::size_t t = 0; t < direct.GetSamples().size(); ++t) ASSERT_EQ(direct.GetSamples()[t], 0.3f) << t;
  // The follower held its static input for a sub-block and went to sleep.
  EXPECT_TRUE(follower.IsSuspended());
}

TEST_P(BenchBlockTest, ValueChangesLandOnTheirSample) {
  EngineBench bench({.sample_rate = 44100.0f, .host_block_size = GetParam().host_block_size});
  auto& follower = bench.Add<Follower>();
  ConstantFeed& feed = bench.FeedConstant(follower, "In", 0.0f);
  AudioProbe& probe = bench.Capture(follower, "Out");
  bench.Run(1000);
  // Times are absolute engine samples, still ahead of the 1000 already run. Neither 1234 nor 5000
  // is a multiple of a sub-block size used here, so the changes fall inside a sub-block.
  feed.SetAt(1234, 0.5f);
  feed.SetAt(5000, -0.25f);
  bench.Run(9000);
  const std::vector<float>& s = probe.GetSamples();
  EXPECT_EQ(s[1233], 0.0f);
  EXPECT_EQ(s[1234], 0.5f);
  EXPECT_EQ(s[4999], 0.5f);
  EXPECT_EQ(s[5000], -0.25f);
  EXPECT_EQ(s.back(), -0.25f);
  // A jump to a new constant is announced as ST_STATIC again at its exact sample, although the
  // state itself has not changed.
  EXPECT_EQ(probe.GetStates(), (std::vector<AudioProbe::StateChange>{
                                   {0, ST_STATIC}, {1234, ST_STATIC}, {5000, ST_STATIC}}));
}

TEST_P(BenchBlockTest, StreamsABufferInOrder) {
  EngineBench bench({.sample_rate = 44100.0f, .host_block_size = GetParam().host_block_size});
  auto& follower = bench.Add<Follower>();
  std::vector<float> ramp(700);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) * 0.001f;
  bench.FeedBuffer(follower, "In", ramp, true);
  AudioProbe& probe = bench.Capture(follower, "Out");
  bench.Run(2000);
  // The feed loops: sample 700 is ramp[0] again, and the last one, 1999, is ramp[599].
  for (std::size_t t = 0; t < 2000; ++t) ASSERT_EQ(probe.GetSamples()[t], ramp[t % ramp.size()]) << t;
  // The latest change is still the one at 0, so starting the buffer over announces no new state.
  EXPECT_EQ(probe.GetStates().back(), (AudioProbe::StateChange{0, ST_RUN}));
}

// A host block of 441 is run as seven sub-blocks of 63; the smaller sizes are run whole.
INSTANTIATE_TEST_SUITE_P(Blocks, BenchBlockTest,
                         ::testing::Values(BlockCase{32, 32}, BlockCase{63, 63}, BlockCase{128, 128},
                                           BlockCase{441, 63}));

TEST(BenchTest, FixedValuesAreDocumentTexts) {
  EngineBench bench;
  auto& follower = bench.Add<Follower>();
  bench.SetFixed(follower, "In", "5");  // volts
  AudioProbe& probe = bench.Capture(follower, 1);
  bench.Run(500);
  // Ten volts in the text correspond to a sample value of 1.0, so "5" gives 0.5.
  EXPECT_EQ(probe.GetSamples()[0], 0.5f);
  EXPECT_EQ(probe.GetSamples()[499], 0.5f);
}

TEST(BenchTest, MidiArrivesWithItsTimes) {
  EngineBench bench;
  MidiFeed& feed = bench.Add<MidiFeed>();
  MidiProbe& probe = bench.CaptureMidi(feed, "MIDI Out");
  // Sent out of time order on purpose: the probe must still see 10 before 300.
  feed.Send(300, 0x7F3C90);
  feed.Send(10, 0x403C80);
  bench.Run(400);
  // Sent when 400 samples have run; its time still counts from the engine's start, not from the
  // next Run.
  feed.Send(450, 0x0000F8);
  bench.Run(100);
  ASSERT_EQ(probe.GetEvents().size(), 3u);
  EXPECT_EQ(probe.GetEvents()[0].time, 10u);
  EXPECT_EQ(probe.GetEvents()[0].message, 0x403C80);
  EXPECT_EQ(probe.GetEvents()[1].time, 300u);
  EXPECT_EQ(probe.GetEvents()[2].time, 450u);
}

TEST(BenchTest, RefusesWhatItCannotRun) {
  EngineBench looped;
  auto& a = looped.Add<Follower>();
  auto& b = looped.Add<Follower>();
  looped.Connect(a, "Out", b, "In");
  // Closing the loop is accepted here; the refusal comes at Start, which needs an order to run the
  // modules in.
  looped.Connect(b, "Out", a, "In");
  EXPECT_THROW(looped.Start(), std::logic_error);

  EngineBench started;
  // Run starts the engine by itself, and from then on no module can be added.
  started.Run(10);
  EXPECT_THROW(started.Add<Follower>(), std::logic_error);
  // The first bench never got started, so it still takes modules, and the exception below can come
  // only from the plug name.
  auto& f = looped.Add<Follower>();
  EXPECT_THROW(looped.Capture(f, "No Such Plug"), std::invalid_argument);
}

TEST(BenchTest, CallsTheHookBeforeEachHostBlock) {
  EngineBench bench({.sample_rate = 44100.0f, .host_block_size = 100});
  std::vector<int> blocks;
  bench.before_block = [&](int size) { blocks.push_back(size); };
  bench.Run(250);
  // The hook gets the real size of each block, so the remainder of 250 shows up as 50.
  EXPECT_EQ(blocks, (std::vector<int>{100, 100, 50}));
  EXPECT_EQ(bench.Now(), 250u);
}

TEST(SignalMeasureTest, ReadsASine) {
  EngineBench bench({.sample_rate = 48000.0f, .host_block_size = 256});
  auto& follower = bench.Add<Follower>();
  bench.FeedSine(follower, "In", 1000.0, 0.5, 0.3);
  AudioProbe& probe = bench.Capture(follower, "Out");
  bench.Run(48000);
  const std::vector<float>& s = probe.GetSamples();
  EXPECT_NEAR(MeasureFrequency(s, 48000.0), 1000.0, 0.01);
  EXPECT_NEAR(Rms(s), 0.5 / std::sqrt(2.0), 1e-4);
  // At worst the crest lies half a sample, 3.75 degrees, from the nearest sample, which reads
  // about 0.001 too low.
  EXPECT_NEAR(Peak(s), 0.5, 2e-3);  // 48 samples a period miss the crest
  const Tone tone = MeasureTone(s, 1000.0, 48000.0);
  EXPECT_NEAR(tone.amplitude, 0.5, 1e-4);
  EXPECT_NEAR(tone.phase, 0.3, 1e-3);
  // A clean sine has nothing at three times its frequency.
  EXPECT_NEAR(MeasureTone(s, 3000.0, 48000.0).amplitude, 0.0, 1e-4);
}

TEST(SignalMeasureTest, ResponseOfAGainAndADelay) {
  const double rate = 48000.0;
  const double frequency = 750.0;
  const int delay = 8;
  const double w = 2.0 * std::numbers::pi * frequency / rate;
  std::vector<float> in(4800);
  std::vector<float> out(4800);
  for (std::size_t n = 0; n < in.size(); ++n) {
    in[n] = static_cast<float>(std::sin(w * static_cast<double>(n)));
    // The delayed sine is computed from its formula and not shifted in from silence, so the
    // response is steady from the first sample. Both signals hold 75 whole periods of 64 samples.
    out[n] = static_cast<float>(0.25 * std::sin(w * (static_cast<double>(n) - delay)));
  }
  const Response r = MeasureResponse(in, out, frequency, rate);
  EXPECT_NEAR(r.gain, 0.25, 1e-4);
  EXPECT_NEAR(r.GainDb(), -12.04, 0.01);
  // A delay gives a negative phase: 8 of 64 samples are an eighth of a period, or -pi/4.
  EXPECT_NEAR(r.phase, -w * delay, 1e-3);
}

TEST(SignalMeasureTest, FindsUncleanSamples) {
  const std::vector<float> samples{0.0f, 1e-40f, -1e-39f, 1e-30f, std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN(), 0.5f};
  // The smallest normal float is about 1.18e-38, so 1e-40 and -1e-39 count, while 1e-30 and zero
  // do not.
  EXPECT_EQ(CountDenormals(samples), 2u);
  EXPECT_EQ(CountNonFinite(samples), 2u);
  // A constant has no period to measure, and the result is 0.
  EXPECT_EQ(MeasureFrequency(std::vector<float>(100, 0.2f), 48000.0), 0.0);
}

}  // namespace
}  // namespace engine_test
