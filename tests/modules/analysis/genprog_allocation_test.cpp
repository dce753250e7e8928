// "GenProg" and its trigger allocate nothing once the engine is warm: the capture, the frames,
// the test notes, the silence and the wait for the panel. A program of its own:
// support/allocation_counter.cpp replaces the global allocation functions.
#include <gtest/gtest.h>

#include "genprog_rig.h"
#include "support/allocation_counter.h"

namespace genprog_test {
namespace {

TEST(GenProgAllocation, ARecordingCycleAllocatesNothing) {
  GenProgRig rig({.original = NoteTone(1000.0, 0.5, 44100.0), .clone = NoteTone(1000.0, 0.5, 44100.0)});
  rig.original_notes->Reserve(16);
  rig.clone_notes->Reserve(16);
  constexpr sample_clock kWarm = kCloneNote + 20 * kBlock;
  rig.Run(kWarm);  // the Original recorded, the Clone's recording under way
  rig.RunRefreshes();
  EXPECT_EQ(engine_test::CountAllocations([&] { rig.Run(kCloneDone + kBlock - kWarm); }), 0) << "capture, frames, notes";
  EXPECT_EQ(engine_test::CountAllocations([&] { rig.Run(2 * kBlock); }), 0) << "the wait for the panel";
  rig.RunRefreshes();
  EXPECT_EQ(engine_test::CountAllocations([&] { rig.Run(4 * kBlock); }), 0) << "the silence and the next note";
  EXPECT_EQ(NoteOns(*rig.clone_notes).size(), 2u);
}

}  // namespace
}  // namespace genprog_test
