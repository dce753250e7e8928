/*
 * Drives the engine's master block by block and checks what the modules on its run list see. A
 * test builds the engine for a host block size, adds modules with a sort order, starts it where
 * they have to run, and calls ProcessBlock, which advances the engine clock and cuts the call into
 * slices. The modules record the slices, clocks and events they get, and the expectations read
 * those records between calls. The last tests need no engine: they move a host time record
 * directly and check which of its fields stay valid.
 */
#include "engine/ov_audio_master.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// Runs an action from its routine, once per slice, and records the slices it ran.
class Actor : public ug_base {
 public:
  // The action may be left out, in which case the routine just records.
  explicit Actor(std::function<void(Actor&)> act = {}) : act_(std::move(act)) {
    SetProcessRoutine(&Actor::Act);
  }
  // The new object gets no action and empty records; it is not a copy of this one.
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Actor>(); }
  void Tick() { ++ticks; }

  std::vector<int> slices;
  std::vector<sample_clock> clocks;
  int ticks = 0;

 private:
  // The slice is recorded before the action runs, so an action that looks at slices.size() already
  // counts the current slice. The clock stored is that of the slice's first sample.
  void Act(int, int count) {
    slices.push_back(count);
    clocks.push_back(GetSampleClock());
    if (act_) act_(*this);
  }
  std::function<void(Actor&)> act_;
};

class AudioMasterTest : public EngineFixture {};

// The size the engine is built for and the size of each ProcessBlock call are separate, and a call
// may be smaller or larger. The inner vectors hold the slice lengths of one call each, and the
// clock carries on from call to call.
struct SliceCase {
  int host_block_size;
  int call_size;
  std::vector<std::vector<int>> slices_per_call;
};

class SliceTest : public EngineFixture, public ::testing::WithParamInterface<SliceCase> {};

// Slices end at multiples of the sub-block size on the engine clock, or where the call ends. Built
// for 256, the sub-block is 128: the first call of 100 is one slice, the second covers 100 to 200
// and is cut at 128 into 28 and 72, the third is cut at 256 into 56 and 44.
TEST_P(SliceTest, SlicesFollowTheGridAcrossHostBlocks) {
  Build(GetParam().host_block_size);
  Actor& actor = Add<Actor>(5);
  Start();
  for (const std::vector<int>& expected : GetParam().slices_per_call) {
    actor.slices.clear();
    actor.clocks.clear();
    const sample_clock block_start = master.GetEngineClock();
    master.ProcessBlock(GetParam().call_size);
    EXPECT_EQ(actor.slices, expected);
    // Every slice boundary inside a host block lies on the grid.
    for (std::size_t i = 1; i < actor.clocks.size(); ++i) {
      EXPECT_EQ(actor.clocks[i] % static_cast<sample_clock>(master.GetSubBlockSize()), 0u);
      EXPECT_GT(actor.clocks[i], block_start);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, SliceTest,
    ::testing::Values(
        SliceCase{256, 100, {{100}, {28, 72}, {56, 44}, {84, 16}, {100}, {12, 88}}},
        SliceCase{64, 100, {{64, 36}, {28, 64, 8}, {56, 44}}},
        SliceCase{64, 300, {{64, 64, 64, 64, 44}, {20, 64, 64, 64, 64, 24}}}));

TEST_F(AudioMasterTest, RunListIsInDescendingSortOrder) {
  Build(64);
  Actor& low = Add<Actor>(5);
  Actor& high_first = Add<Actor>(20);
  Actor& middle = Add<Actor>(10);
  Actor& high_second = Add<Actor>(20);
  Start();
  std::vector<EventProcessor*> order;
  for (EventProcessor* p = master.GetRunListHead(); p != nullptr; p = p->GetRunNext()) order.push_back(p);
  // The root container (order -1) runs last and leaves at its first slice.
  EXPECT_EQ(order, (std::vector<EventProcessor*>{&high_first, &high_second, &middle, &low, root.get()}));
  master.ProcessBlock(64);
  EXPECT_FALSE(master.IsInRunList(*root));
}

TEST_F(AudioMasterTest, ProcessorJoiningDuringASliceRunsByItsOrder) {
  Build(64);
  Actor& earlier = Add<Actor>(20);
  Actor& later = Add<Actor>(5);
  Actor& waker = Add<Actor>(10, [&](Actor& self) {
    // True in the waker's second slice, which is the second ProcessBlock, after both others have
    // been suspended.
    if (self.slices.size() == 2) {
      earlier.Resume();
      later.Resume();
    }
  });
  Start();
  master.ProcessBlock(64);
  earlier.Suspend();
  later.Suspend();
  earlier.slices.clear();
  later.slices.clear();
  master.ProcessBlock(64);  // the waker brings both back in this slice
  EXPECT_TRUE(earlier.slices.empty());  // its turn had passed
  // Though it did not run, its clock already stands at the start of the next slice, so it joins
  // there without a gap.
  EXPECT_EQ(earlier.GetSampleClock(), 128u);
  // Order 5 comes after the waker's 10 in the same walk, so this one still gets the whole slice.
  EXPECT_EQ(later.slices, (std::vector<int>{64}));
  master.ProcessBlock(64);
  EXPECT_EQ(earlier.slices, (std::vector<int>{64}));
  EXPECT_EQ(earlier.clocks.back(), 128u);
  EXPECT_EQ(waker.slices.size(), 3u);
}

TEST_F(AudioMasterTest, ProcessorsLeavingDuringTheWalkDoNotBreakIt) {
  Build(64);
  // The action refers to these pointers, which are filled in before Start, so they are set by the
  // time it runs.
  Actor* second = nullptr;
  Actor* third = nullptr;
  Actor& first = Add<Actor>(30, [&](Actor& self) {
    self.Suspend();     // leaves during its own run
    second->Suspend();  // and takes the next one out before it ran
  });
  second = &Add<Actor>(20);
  third = &Add<Actor>(10);
  Start();
  master.ProcessBlock(64);
  EXPECT_EQ(first.slices.size(), 1u);
  EXPECT_TRUE(second->slices.empty());
  // The walk has to reach the third module although both the current and the next entry have just
  // been taken out of the list.
  EXPECT_EQ(third->slices.size(), 1u);
}

TEST_F(AudioMasterTest, NotificationBeforeTheFirstBlockRunsAtOnce) {
  Build(64);
  Recorder& recorder = Add<Recorder>(5);
  // No Start and no ProcessBlock follow, so a queued notification would never show up in the check
  // below.
  recorder.PostUiNotify(7, 8);  // being built: not running, clock 0
  EXPECT_EQ(recorder.ui_notifications, (std::vector<std::pair<int, int>>{{7, 8}}));
}

TEST_F(AudioMasterTest, NotificationWhileStoppedAfterRunningIsLost) {
  Build(64);
  Recorder& recorder = Add<Recorder>(5);
  Start();
  master.ProcessBlock(64);
  master.SetRunning(false);
  // Unlike before the first block, the clock has moved on from 0 here. The notification is then
  // neither handled at once nor kept for the time the engine runs again.
  recorder.PostUiNotify(7, 8);
  master.SetRunning(true);
  master.ProcessBlock(64);
  EXPECT_TRUE(recorder.ui_notifications.empty());
}

TEST_F(AudioMasterTest, NotificationArrivesAtTheNextBlockStartAndWakes) {
  Build(64);
  Recorder& recorder = Add<Recorder>(5);
  Start();
  master.ProcessBlock(100);
  recorder.Suspend();
  recorder.PostUiNotify(3, 4);
  // Cleared after the post, so an event handled too early would be missing below. It has to arrive
  // at 100, where the next call starts, and not at the grid point 128.
  recorder.handled.clear();
  master.ProcessBlock(64);
  EXPECT_EQ(recorder.handled, (std::vector<Recorder::Handled>{{100, UET_UI_NOTIFY, 3}}));
  EXPECT_EQ(recorder.ui_notifications, (std::vector<std::pair<int, int>>{{3, 4}}));
}

// The host plays on after a module asks for a stop: the panel keeps acting on the sound.
TEST_F(AudioMasterTest, StopRequestKeepsPanelChanges) {
  Build(64);
  Recorder& recorder = Add<Recorder>(5);
  Start();
  // The request only sets a flag that can be read back; the block after it is processed as usual
  // and delivers the notification.
  master.RequestStop();
  recorder.PostUiNotify(1, 1);
  master.ProcessBlock(64);
  EXPECT_TRUE(master.IsStopRequested());
  EXPECT_EQ(recorder.ui_notifications, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(AudioMasterTest, HostParameterChangesReachTheApplicationOnce) {
  Build(64);
  Start();
  master.SetHostParametersChanged();
  // Two reports before a block make one call, and the second block does not repeat it.
  master.SetHostParametersChanged();
  master.ProcessBlock(64);
  master.ProcessBlock(64);
  EXPECT_EQ(app.host_parameter_calls, 1);
}

TEST_F(AudioMasterTest, MessagePostedOnceIsShownOnce) {
  Build(64);
  master.PostMessage("a", true);
  master.PostMessage("a", true);
  master.PostMessage("b", true);
  master.PostMessage("b", false);
  // With true, a message is held back when it repeats the one just shown; "a" appears again
  // because "b" came between. With false, the second "b" is shown although it repeats.
  master.PostMessage("a", true);
  EXPECT_EQ(app.messages, (std::vector<std::string>{"a", "b", "b", "a"}));
}

TEST_F(AudioMasterTest, IoCallRunsOnTheModuleBeforeTheSlice) {
  Build(64);
  Actor& actor = Add<Actor>(5);
  Start();
  master.ProcessBlock(64);
  ug_event* call = master.NewEvent(master.GetEngineClock(), UET_IO_FUNC);
  // The cast turns a member of Actor into one of ug_base, which is valid because the object it is
  // called on really is an Actor.
  call->call = EventCall{&actor, static_cast<void (ug_base::*)()>(&Actor::Tick)};
  // Taken after NewEvent, so it includes this event. One fewer at the end means the event went
  // back to the pool once it was handled.
  const std::size_t in_use = master.GetEventPool().GetInUse();
  master.AddEvent(call, true);
  // The master is itself a processor: a waiting event puts it on the run list, and it leaves after
  // handling it.
  EXPECT_TRUE(master.IsInRunList(master));
  master.ProcessBlock(64);
  EXPECT_EQ(actor.ticks, 1);
  EXPECT_FALSE(master.IsInRunList(master));
  EXPECT_EQ(master.GetEventPool().GetInUse(), in_use - 1);
}

TEST_F(AudioMasterTest, CallHostReachesTheHost) {
  Build(64);
  EXPECT_EQ(master.CallHost(7, 0, 0, nullptr, 0.0f), 70);
}

TEST_F(AudioMasterTest, WithoutHostTimeInfoModulesGetNull) {
  Build(64);
  EXPECT_EQ(master.GetTimeInfo(0), nullptr);
  // What moving the record needs is asked for with the positions.
  EXPECT_EQ(app.asked_filter, 0x2E00);
}

TEST_F(AudioMasterTest, TimeInfoIsMovedToTheCurrentSubBlock) {
  Build(256);  // sub-blocks of 128
  app.has_time_info = true;
  app.time_info.samplePos = 1000.0;
  app.time_info.ppqPos = 1.0;
  app.time_info.tempo = 125.0;
  app.time_info.timeSigNumerator = 4;
  app.time_info.timeSigDenominator = 4;
  app.time_info.flags = time_info_flags::kTransportPlaying | time_info_flags::kPpqPosValid |
                        time_info_flags::kTempoValid | time_info_flags::kBarsValid | time_info_flags::kTimeSigValid;
  app.sample_rate = 3200.0f;  // 1/64 MIDI clock per sample: exact in binary
  std::vector<HostTimeInfo> seen;
  constexpr std::int32_t kFilter = time_info_flags::kPpqPosValid | time_info_flags::kBarsValid;
  Add<Actor>(5, [&](Actor&) { seen.push_back(*master.GetTimeInfo(kFilter)); });
  Start();
  master.ProcessBlock(100);
  // Drops the record of the first call, which only moved the clock to 100.
  seen.clear();
  master.ProcessBlock(100);  // slices at 100 (grid point 0) and 128
  ASSERT_EQ(seen.size(), 2u);
  // The host's position 1000 belongs to the call's start at clock 100. Grid point 0 lies 100
  // samples before it and 128 lies 28 after it, giving 900 and 1028.
  EXPECT_DOUBLE_EQ(seen[0].samplePos, 900.0);
  EXPECT_DOUBLE_EQ(seen[1].samplePos, 1028.0);
  EXPECT_DOUBLE_EQ(seen[1].ppqPos, (24.0 + 28.0 / 64.0) / 24.0);
  EXPECT_DOUBLE_EQ(seen[1].barStartPos, 0.0);  // still the host's bar
  // Counts to the nearest MIDI clock, which may lie behind: the position is 28 samples past clock
  // 24, less than half of the 64 samples between clocks, hence -28.
  EXPECT_EQ(seen[1].samplesToNextClock, -28);
  EXPECT_EQ(seen[1].flags, app.time_info.flags);
}

// A record taken at a block's start, moved 64 samples on (or back) at 750 Hz and 120 bpm: 1/375
// quarter note a sample.
TEST(TimeInfoTest, WhatTheHostGaveIsMovedAndNothingElseClaimed) {
  using namespace time_info_flags;
  constexpr std::int32_t kAll = kTransportPlaying | kPpqPosValid | kTempoValid | kBarsValid | kTimeSigValid;
  struct Case {
    const char* what;
    std::int32_t flags;
    double offset;
    // A bar lasts numerator * 4 / denominator quarter notes: 3.5 in 7/8, 3 in 6/8. In the 7/8 case
    // 75 samples are 0.2 quarter notes, so 3.3 becomes 3.5, and landing exactly on the line
    // already counts as the new bar.
    double ppq, bar_start;
    int numerator, denominator;
    double moved_sample, moved_ppq, moved_bar_start;
    // Flags are taken away where a field can no longer be kept right: without a tempo the quarter
    // notes and the bar lose theirs, without a signature the bar does. With an offset of 0 the
    // flags stay as given.
    std::int32_t moved_flags;
  } cases[] = {
      {"within the bar", kAll, 64, 2.0, 0.0, 4, 4, 64, 2.0 + 64 / 375.0, 0.0, kAll},
      {"into the next bar of 4/4", kAll, 64, 3.9, 0.0, 4, 4, 64, 3.9 + 64 / 375.0, 4.0, kAll},
      {"into the next bar of 3/4", kAll, 64, 8.9, 6.0, 3, 4, 64, 8.9 + 64 / 375.0, 9.0, kAll},
      {"onto the bar line of 7/8", kAll, 75, 3.3, 0.0, 7, 8, 75, 3.5, 3.5, kAll},
      {"back into the bar before in 6/8", kAll, -64, 6.1, 6.0, 6, 8, -64, 6.1 - 64 / 375.0, 3.0, kAll},
      {"a stopped transport stays", kAll & ~kTransportPlaying, 64, 3.9, 0.0, 4, 4, 0, 3.9, 0.0,
       kAll & ~kTransportPlaying},
      {"no quarter notes given, none claimed", kTransportPlaying | kTempoValid, 64, 0.0, 0.0, 4, 4, 64, 0.0, 0.0,
       kTransportPlaying | kTempoValid},
      {"no tempo: the quarter notes are no longer the call's", kTransportPlaying | kPpqPosValid | kBarsValid, 64,
       2.0, 0.0, 4, 4, 64, 2.0, 0.0, kTransportPlaying},
      {"no signature: no bar to count by", kAll & ~kTimeSigValid, 64, 3.9, 0.0, 4, 4, 64, 3.9 + 64 / 375.0, 0.0,
       kAll & ~kTimeSigValid & ~kBarsValid},
      {"at the record's own frame nothing moves", kAll & ~kTimeSigValid, 0, 3.9, 0.0, 4, 4, 0, 3.9, 0.0,
       kAll & ~kTimeSigValid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostTimeInfo info;
    info.tempo = 120.0;
    info.ppqPos = c.ppq;
    info.barStartPos = c.bar_start;
    info.timeSigNumerator = c.numerator;
    info.timeSigDenominator = c.denominator;
    info.flags = c.flags;
    MoveTimeInfo(info, c.offset, 750.0);
    EXPECT_DOUBLE_EQ(info.samplePos, c.moved_sample);
    EXPECT_NEAR(info.ppqPos, c.moved_ppq, 1e-12);
    EXPECT_DOUBLE_EQ(info.barStartPos, c.moved_bar_start);
    EXPECT_EQ(info.flags, c.moved_flags);
  }
}

TEST(TimeInfoTest, NoTempoGivesNoClockCount) {
  HostTimeInfo info;
  info.ppqPos = 2.0;
  // The flags claim a tempo while the field is left at its default. The position must then stay
  // put, and the clock count be 0.
  info.flags = time_info_flags::kTransportPlaying | time_info_flags::kPpqPosValid | time_info_flags::kTempoValid;
  MoveTimeInfo(info, 64.0, 48000.0);
  EXPECT_DOUBLE_EQ(info.ppqPos, 2.0);
  EXPECT_EQ(info.samplesToNextClock, 0);
  info.tempo = 120.0;
  // With a tempo but a sample rate of 0, there is again no clock count to give.
  MoveTimeInfo(info, 64.0, 0.0);
  EXPECT_EQ(info.samplesToNextClock, 0);
}

}  // namespace
}  // namespace engine_test
