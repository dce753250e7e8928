// What a hosted plug-in is told when it asks for the time from inside its processing call: the
// host's record moved to the call's own first frame, by what the host's record holds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_rig.h"

namespace {

using vst_test::FakePlugin;

constexpr double kRate = 3200.0;
constexpr double kTempo = 120.0;  // 1600 samples a quarter note

constexpr std::int32_t kPlaying = kVstTransportPlaying;
constexpr std::int32_t kFull = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;

struct Case {
  std::string what;
  int declared;                    // the host's declared block size
  std::vector<int> blocks;         // the blocks played, repeated to fill kBlocks
  std::int32_t host_flags;         // the flags of the host's record
  std::int32_t filter;             // what the plug-in asks for
  int numerator = 4;
  int denominator = 4;
  bool aligned = false;                // "Data Alignment Fix"
  std::map<int, double> locates = {};  // host block -> the transport's position at its start
  std::vector<int> input_changes = {}; // frames at which an input changes, splitting the stretch
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

constexpr int kBlocks = 90;

double Quarters(double samples) { return samples * kTempo / (60.0 * kRate); }

// The host's bar start at a position in quarter notes, bars counted from 0.
double BarStart(double ppq, int numerator, int denominator) {
  const double bar = numerator * 4.0 / denominator;
  return std::floor(ppq / bar + 1e-9) * bar;
}

// One host block as the host plays it: where it starts on the engine's clock and the transport.
struct Block {
  sample_clock start;
  int length;
  double position;
};

class VstTimeTest : public ::testing::TestWithParam<Case> {};

TEST_P(VstTimeTest, EachCallIsToldTheTimeOfItsFirstFrame) {
  const Case& c = GetParam();
  FakePlugin fake;
  fake.Script().askTimeInProcess = true;
  fake.Script().timeFilter = c.filter;
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::LoadedVstModule(fake.Path());
  if (c.aligned) module->GetPlug("Data Alignment Fix")->SetValue("1");
  engine_test::EngineBench bench(engine_test::BenchConfig{static_cast<float>(kRate), c.declared});
  ug_vst_plugin& engine = vst_test::AddEngineObject(bench, *module);
  engine_test::ConstantFeed& input = bench.FeedConstant(engine, vst_test::PlugIndex(*module, "Signal in"), 0.0f);
  bench.Capture(engine, vst_test::PlugIndex(*module, "Signal Out"));
  bench.Start();
  for (std::size_t i = 0; i < c.input_changes.size(); ++i) {
    input.SetAt(c.input_changes[i], static_cast<float>(i + 1) / 10.0f);
  }

  engine_test::FakeApplication& host = bench.GetApplication();
  host.has_time_info = true;
  std::vector<Block> played;
  double position = 1000.0;
  sample_clock clock = 0;
  for (int b = 0; b < kBlocks; ++b) {
    if (const auto locate = c.locates.find(b); locate != c.locates.end()) position = locate->second;
    const int length = c.blocks[static_cast<std::size_t>(b) % c.blocks.size()];
    HostTimeInfo& record = host.time_info;
    record = HostTimeInfo{};
    record.samplePos = position;
    record.sampleRate = kRate;
    record.tempo = kTempo;
    record.ppqPos = Quarters(position);
    record.barStartPos = BarStart(record.ppqPos, c.numerator, c.denominator);
    record.timeSigNumerator = c.numerator;
    record.timeSigDenominator = c.denominator;
    record.flags = c.host_flags;
    played.push_back({clock, length, position});
    bench.ProcessHostBlock(length);
    clock += length;
    if ((c.host_flags & kPlaying) != 0) position += length;
  }

  const ovfake::Log& log = fake.Log();
  ASSERT_GT(log.timeAnswers, kBlocks);
  ASSERT_LE(log.timeAnswers, ovfake::kMaxTimes);
  const bool ppq_given = (c.host_flags & kVstPpqPosValid) != 0;
  sample_clock first = 0;  // the call's first frame: the calls follow each other
  std::size_t block = 0;
  for (int i = 0; i < log.timeAnswers; ++i) {
    const ovfake::TimeSeen& seen = log.times[i];
    while (block + 1 < played.size() && played[block + 1].start <= first) ++block;
    const Block& in = played[block];
    const bool playing = (c.host_flags & kPlaying) != 0;
    const double expected = in.position + (playing ? static_cast<double>(first - in.start) : 0.0);
    SCOPED_TRACE(testing::Message() << "call " << i << " at frame " << first << " of " << seen.frames);
    ASSERT_DOUBLE_EQ(seen.samplePos, expected);
    ASSERT_EQ(seen.flags & ~c.host_flags, 0) << "a field the host did not give";
    ASSERT_EQ((seen.flags & kVstPpqPosValid) != 0, ppq_given);
    if (ppq_given) {
      ASSERT_NEAR(seen.ppqPos, Quarters(expected), 1e-9);
      ASSERT_NE(seen.flags & kVstBarsValid, 0);
      ASSERT_DOUBLE_EQ(seen.barStartPos, BarStart(Quarters(expected), c.numerator, c.denominator));
    }
    first += seen.frames;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, VstTimeTest,
    ::testing::Values(
        Case{.what = "BlocksOf300Declared512", .declared = 512, .blocks = {300}, .host_flags = kPlaying | kFull,
             .filter = kVstTempoValid},
        Case{.what = "ALoopJumpAndALocate", .declared = 256, .blocks = {256}, .host_flags = kPlaying | kFull,
             .filter = kVstPpqPosValid, .locates = {{20, 1000.0}, {41, 77.0}, {60, 1000.0}}},
        Case{.what = "CallsSplitByAnInput", .declared = 512, .blocks = {512}, .host_flags = kPlaying | kFull,
             .filter = kVstPpqPosValid | kVstBarsValid, .input_changes = {5, 77, 200, 600, 1000, 1029}},
        Case{.what = "DataAlignmentFixInThreeFour", .declared = 441, .blocks = {441}, .host_flags = kPlaying | kFull,
             .filter = kVstBarsValid, .numerator = 3, .aligned = true},
        Case{.what = "SevenEight", .declared = 100, .blocks = {100, 37, 250}, .host_flags = kPlaying | kFull,
             .filter = 0, .numerator = 7, .denominator = 8},
        Case{.what = "SixEight", .declared = 1024, .blocks = {300, 1024, 5}, .host_flags = kPlaying | kFull,
             .filter = kVstPpqPosValid, .numerator = 6, .denominator = 8},
        Case{.what = "StoppedTransport", .declared = 512, .blocks = {300}, .host_flags = kFull,
             .filter = kVstPpqPosValid, .locates = {{30, 5000.0}}},
        Case{.what = "HostGivesNoQuarterNotes", .declared = 512, .blocks = {300},
             .host_flags = kPlaying | kVstTempoValid, .filter = kVstPpqPosValid}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.what; });

}  // namespace
