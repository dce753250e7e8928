// Once warm, a drum kit played from MIDI and controls moved by controllers, by the panel and by
// a send-all allocate nothing: gates and controller events come from the event pool. This
// program counts allocations (support/allocation_counter.cpp replaces the global functions).
#include <gtest/gtest.h>

#include "drum_automation_patch.h"
#include "support/allocation_counter.h"

namespace midi_test {
namespace {

constexpr int kChannel10 = 9;
constexpr int kWindow = 40 * kPatchBlock;

int Message(int status, int d1, int d2) { return status | d1 << 8 | d2 << 16; }

// A window's worth of work queued from the window's start: every wired drum struck and
// released, controllers of each kind, a program change (with its send-all) and a panel move.
void QueueWindow(DrumAutomationPatch& patch) {
  const sample_clock start = patch.master.GetEngineClock();
  sample_clock t = start + 10;
  for (int note : {35, 42, 44, 46, 62, 37}) {
    patch.feed->Send(t, Message(0x90 | kChannel10, note, 100));
    patch.feed->Send(t + 200, Message(0x80 | kChannel10, note, 0));
    t += 97;
  }
  for (const auto& [controller, value] : {std::pair{7, 100}, {39, 64}, {1, 127}, {70, 3}, {99, 0}, {98, 5}, {6, 64},
                                          {101, 0}, {100, 5}, {38, 9}}) {
    patch.feed->Send(t, Message(0xB0, controller, value));
    t += 13;
  }
  patch.automator->ScheduleProgramChange(start + 900, 2);
  patch.controls.front()->value = 0.5f;
  patch.controls.front()->PostUiNotify(ug_control::kUserChangedValue, 0);
}

TEST(MidiAllocation, DrumsAndAutomationAllocateNothingOnceWarm) {
  DrumAutomationPatch patch(kChannel10, 0, true);
  constexpr int kWindows = 3;
  for (engine_test::AudioProbe* probe : patch.drum_outputs) probe->Reserve(kWindows * kWindow + kPatchBlock, 1024);
  for (engine_test::RecordingControl* control : patch.controls) {
    control->received.reserve(256);
    control->loads.reserve(256);
  }
  patch.sent->Reserve(4096);
  for (int window = 0; window < kWindows - 1; ++window) {
    QueueWindow(patch);
    patch.master.ProcessBlock(kPatchBlock);  // the panel notice goes in with this block
    for (int block = 1; block < kWindow / kPatchBlock; ++block) patch.master.ProcessBlock(kPatchBlock);
  }
  QueueWindow(patch);
  const long allocations = engine_test::CountAllocations([&] {
    for (int block = 0; block < kWindow / kPatchBlock; ++block) patch.master.ProcessBlock(kPatchBlock);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_FALSE(patch.sent->GetEvents().empty());
  EXPECT_FALSE(patch.controls.front()->loads.empty()) << "the panel move and the program changes";
  EXPECT_FALSE(patch.controls[3]->received.empty()) << "controller 7";
}

}  // namespace
}  // namespace midi_test
