// Once warm, the sequencer engine playing the fullest patterns allocates nothing, even when the
// document changes them at every bar: both bars were reserved for the fullest pattern when the
// engine was built. This program counts allocations (support/allocation_counter.cpp replaces the
// global functions).
#include <gtest/gtest.h>

#include "modules/midi/drum_seq.h"
#include "modules/midi/step_seq2.h"
#include "modules/midi/ug_step_sequencer.h"
#include "support/allocation_counter.h"
#include "support/engine_bench.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr float kTempo = 300.0f;  // 400 samples a tick
constexpr int kPattern = 1;
constexpr int kBarSamples = 400 * CPattSeq::kMaxSteps * CPattSeq::kStepTicks;

// Every step of the current pattern with every drum row and the accent.
void FillDrums(CDrumSeq& drums) {
  drums.SetStepCount(CPattSeq::kMaxSteps);
  for (int row = 0; row < CDrumSeq::kRowCount; ++row) {
    drums.SelectRow(row);
    for (int step = 0; step < CPattSeq::kMaxSteps; ++step) drums.SetStepBit(step, true);
  }
}

// Every step a note, every other one sliding, the modulation changing at each step.
void FillSteps(CStepSeq2& steps) {
  steps.SetStepCount(CPattSeq::kMaxSteps);
  for (int step = 0; step < CPattSeq::kMaxSteps; ++step) {
    StepSeqStep& at = steps.StepAt(kPattern, step);
    at.note.Set(40 + step);
    at.slide.Set(step % 2);
    at.modulation.Set(step);
  }
}

long AllocationsOfWarmBars(const SequencerSource& source) {
  engine_test::EngineBench bench{{.sample_rate = kRate, .host_block_size = 128}};
  auto& sequencer = bench.Add<ug_step_sequencer>();
  sequencer.SetSource(&source);
  engine_test::MidiProbe& out = bench.CaptureMidi(sequencer, "MIDI Out");
  sequencer.PatternChanged(kTempo, kRate);
  constexpr int kWarmBars = 2;
  constexpr int kCountedBars = 3;
  out.Reserve(static_cast<std::size_t>(kWarmBars + kCountedBars) * 2000);
  bench.Run(static_cast<std::int64_t>(kWarmBars) * kBarSamples);
  const long allocations = engine_test::CountAllocations([&] {
    for (int bar = 0; bar < kCountedBars; ++bar) {
      sequencer.PatternChanged(kTempo, kRate);  // the bar is built again
      bench.Run(kBarSamples);
    }
  });
  EXPECT_GT(out.GetEvents().size(), static_cast<std::size_t>(kWarmBars + kCountedBars) * 64);
  return allocations;
}

TEST(SequencerAllocation, TheFullestPatternsAllocateNothingOnceWarm) {
  CDrumSeq drums;
  FillDrums(drums);
  MidiBar bar;
  drums.BuildPatternEvents(kPattern, bar);
  ASSERT_EQ(bar.GetEvents().size(), MidiBar::kMaxEvents) << "the fullest drum pattern";
  EXPECT_EQ(AllocationsOfWarmBars(drums), 0) << "drums";

  CStepSeq2 steps;
  FillSteps(steps);
  EXPECT_EQ(AllocationsOfWarmBars(steps), 0) << "steps";
}

}  // namespace
