/*
 * Runs one or two modules in a small engine and checks how their waiting events are ordered,
 * merged, restamped and removed. Events enter through Queue, AddEvent or ScheduleCall; a test then
 * either looks at the waiting queue with VisitEvents or runs ProcessBlock and compares what the
 * recorder logged. Modules are added and wired before Start(). The last test uses the event pool
 * alone.
 */
#include "engine/event_processor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace engine_test {
namespace {

std::vector<sample_clock> QueuedTimes(const EventProcessor& processor) {
  std::vector<sample_clock> times;
  processor.VisitEvents([&times](const ug_event& e) { times.push_back(e.time); });
  return times;
}

class EventQueueTest : public EngineFixture {
 protected:
  // Each ProcessBlock(128) is then one whole block: after five of them the last began at 4 * 128 =
  // 512.
  void SetUp() override { Build(128); }
};

// The block is cut at each event time: 3 samples from 0, 2 from 3 and 123 from 5, together 128.
// Both events at 5 share one cut, so no empty slice comes between them.
TEST_F(EventQueueTest, EqualTimesKeepTheOrderOfQueuing) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  recorder.Queue(5, 100, 1);
  recorder.Queue(3, 100, 2);
  recorder.Queue(5, 100, 3);
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.handled, (std::vector<Recorder::Handled>{{3, 100, 2}, {5, 100, 1}, {5, 100, 3}}));
  EXPECT_EQ(recorder.calls, (std::vector<Recorder::Call>{{0, 3}, {3, 2}, {5, 123}}));
}

// Queuing alone brings a suspended module back, before any block is processed. Sleep is the
// stronger state: the same event leaves that module out of the run list.
TEST_F(EventQueueTest, WakingEventReturnsASuspendedProcessorButNotAnAsleepOne) {
  Recorder& suspended = Add<Recorder>(5);
  Recorder& asleep = Add<Recorder>(4);
  Start();
  suspended.Suspend();
  asleep.Suspend();
  asleep.Sleep();
  ASSERT_FALSE(master.IsInRunList(suspended));
  suspended.Queue(10, 100);
  asleep.Queue(10, 100);
  EXPECT_TRUE(master.IsInRunList(suspended));
  EXPECT_FALSE(suspended.IsSuspended());
  EXPECT_FALSE(master.IsInRunList(asleep));
}

// The current sub-block begins at 512, so 130, 260 and 390 give way to 500, while 520 lies inside
// it and stays too. The 100 is older still but survives, as nothing later came through its own
// connector.
TEST_F(EventQueueTest, AsleepModuleKeepsTheNewestEarlierChangePerConnector) {
  ValueSource& source = Add<ValueSource>(10);
  Recorder& recorder = Add<Recorder>(5);
  ConnectDirect(*source.GetPlug(kSrcFloat), *recorder.GetPlug(kRecFloat));
  ConnectDirect(*source.GetPlug(kSrcBool), *recorder.GetPlug(kRecBool));
  Start();
  master.ProcessBlock(128);
  recorder.Sleep();
  connector& floats = *recorder.GetPlug(kRecFloat)->GetConnectors().front();
  connector& bools = *recorder.GetPlug(kRecBool)->GetConnectors().front();
  for (int i = 0; i < 4; ++i) master.ProcessBlock(128);
  ASSERT_EQ(master.GetLastGridPoint(), 512u);
  // Four changes before the current sub-block and one in it; another connector is left alone.
  recorder.QueuePlugState(100, bools, ST_STATIC);
  for (sample_clock time : {130, 260, 390, 500, 520}) recorder.QueuePlugState(time, floats, ST_STATIC);
  EXPECT_EQ(QueuedTimes(recorder), (std::vector<sample_clock>{100, 500, 520}));
}

// What counts as the same state depends on the type: controllers match by param1, notifications by
// both parameters, program changes by type alone. So {7, 2} replaces {7, 1}, but {5, 1} leaves {5,
// 0}. Identical MIDI events both stay. A replacement takes the later place, and 8 of 11 remain.
TEST_F(EventQueueTest, AsleepModuleKeepsTheNewestOfEachStateItTakesOnWaking) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  master.ProcessBlock(128);
  recorder.Sleep();
  struct Sent {
    int type;
    int param1;
    int param2;
    bool operator==(const Sent&) const = default;
  };
  const std::vector<Sent> sent{
      {UET_UI_NOTIFY, 5, 0},   {UET_CONTROLLER, 7, 1}, {UET_PROG_CHANGE, 3, 0}, {UET_MIDI, 0x90, 0},
      {UET_UI_NOTIFY, 6, 0},   {UET_UI_NOTIFY, 5, 0},  {UET_UI_NOTIFY, 5, 1},   {UET_CONTROLLER, 8, 4},
      {UET_CONTROLLER, 7, 2},  {UET_PROG_CHANGE, 4, 0}, {UET_MIDI, 0x90, 0},
  };
  for (const Sent& s : sent) recorder.AddEvent(master.NewEvent(200, s.type, s.param1, s.param2), true);
  std::vector<Sent> queued;
  recorder.VisitEvents([&queued](const ug_event& e) { queued.push_back({e.type, e.param1, e.param2}); });
  EXPECT_EQ(queued, (std::vector<Sent>{{UET_MIDI, 0x90, 0}, {UET_UI_NOTIFY, 6, 0}, {UET_UI_NOTIFY, 5, 0},
                                       {UET_UI_NOTIFY, 5, 1}, {UET_CONTROLLER, 8, 4}, {UET_CONTROLLER, 7, 2},
                                       {UET_PROG_CHANGE, 4, 0}, {UET_MIDI, 0x90, 0}}));
}

// A value replaces a waiting one of its controller only for the same program and when it is not
// older: the control keeps the newest value of each program.
TEST_F(EventQueueTest, AsleepModuleKeepsTheNewestValueOfEachProgram) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  master.ProcessBlock(128);
  recorder.Sleep();
  struct Value {
    int program;  // param3
    std::uint64_t stamp;
    int value;
    bool operator==(const Value&) const = default;
  };
  // By stamp, program 0 goes from 5 to 7, as the 4 in between is older; program 2 goes from 6 to
  // 8.
  const std::vector<Value> sent{{0, 5, 1}, {2, 6, 2}, {0, 4, 3}, {0, 7, 4}, {2, 8, 5}};
  for (const Value& v : sent) {
    ug_event* event = master.NewEvent(200, UET_CONTROLLER, 7, v.value);
    // Set before AddEvent, which already compares program and stamp while queuing.
    event->param3 = v.program;
    event->stamp = v.stamp;
    recorder.AddEvent(event, true);
  }
  std::vector<Value> queued;
  recorder.VisitEvents([&queued](const ug_event& e) { queued.push_back({e.param3, e.stamp, e.param2}); });
  EXPECT_EQ(queued, (std::vector<Value>{{0, 7, 4}, {2, 8, 5}}));
}

// Four blocks bring the clock to 512. The events at 20 and 90 move up to it, so none lies before
// the module's own clock; 700 is still ahead and keeps its time.
TEST_F(EventQueueTest, CatchingUpRestampsEventsThatFellDue) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  recorder.Sleep();
  recorder.Queue(20, 100, 1, false);
  recorder.Queue(700, 100, 2, false);
  recorder.Queue(90, 100, 3, false);
  for (int i = 0; i < 4; ++i) master.ProcessBlock(128);
  recorder.CatchUpTo(master.GetEngineClock());
  EXPECT_EQ(recorder.GetSampleClock(), master.GetEngineClock());
  EXPECT_EQ(QueuedTimes(recorder), (std::vector<sample_clock>{512, 512, 700}));
}

// The call sits in a pooled event, so clearing has to hand that event back too. The block
// afterwards runs past sample 50, where the call would have come.
TEST_F(EventQueueTest, ClearingFreesACallWithoutMakingIt) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  const std::size_t in_use = master.GetEventPool().GetInUse();
  recorder.ScheduleCall(50, &Recorder::Tick);
  recorder.ClearEvents();
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.ticks, 0);
  EXPECT_EQ(master.GetEventPool().GetInUse(), in_use);
}

// A call made for a later sample goes ahead of every event already queued for that sample (with
// one-sample slices they would arrive after it), behind calls made before it; a call for now is
// queued as any event.
TEST_F(EventQueueTest, ACallForALaterSampleGoesAheadOfTheEventsOfItsSample) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  for (const int type : {UET_MIDI, UET_NOTE_OFF, UET_NOTE_ON, UET_GLIDE, UET_NOTE_CUT}) {
    recorder.AddEvent(master.NewEvent(10, type), false);
  }
  recorder.AddEvent(master.NewEvent(12, UET_NOTE_ON), false);
  // The clock is still at 0, so the delays 10, 10 and 0 are also the times.
  recorder.ScheduleCall(10, &Recorder::Tick);
  recorder.ScheduleCall(10, &Recorder::Tick);
  recorder.ScheduleCall(0, &Recorder::Tick);
  std::vector<std::pair<sample_clock, int>> queued;
  recorder.VisitEvents([&queued](const ug_event& e) { queued.emplace_back(e.time, e.type); });
  EXPECT_EQ(queued, (std::vector<std::pair<sample_clock, int>>{{0, UET_RUN_FUNCTION},
                                                               {10, UET_RUN_FUNCTION},
                                                               {10, UET_RUN_FUNCTION},
                                                               {10, UET_MIDI},
                                                               {10, UET_NOTE_OFF},
                                                               {10, UET_NOTE_ON},
                                                               {10, UET_GLIDE},
                                                               {10, UET_NOTE_CUT},
                                                               {12, UET_NOTE_ON}}));
  recorder.ClearEvents();
}

// A run queued ahead (a slice's MIDI) and single events meet in time order; of equal times the
// one queued first leaves first, whichever way each came.
TEST_F(EventQueueTest, RunsAndSingleEventsLeaveInTimeThenQueuingOrder) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  recorder.AddEvent(master.NewEvent(10, 100, 1), false);
  ug_event* last = nullptr;
  // Each call gets what the previous one returned as its place to continue from; null begins the
  // run.
  for (const int time : {10, 20, 30}) last = recorder.AddEventAfter(master.NewEvent(time, 101, time), false, last);
  recorder.AddEvent(master.NewEvent(20, 100, 2), false);
  recorder.AddEvent(master.NewEvent(5, 100, 3), false);
  recorder.ScheduleCall(30, &Recorder::Tick);
  std::vector<std::pair<int, int>> queued;
  recorder.VisitEvents([&queued](const ug_event& e) { queued.emplace_back(e.type, e.param1); });
  // At 10 the single event was queued before the run, at 20 after it. The call for 30 came last
  // but precedes the run's event, as calls for a later sample do.
  EXPECT_EQ(queued, (std::vector<std::pair<int, int>>{
                        {100, 3}, {100, 1}, {101, 10}, {101, 20}, {100, 2}, {UET_RUN_FUNCTION, 0}, {101, 30}}));
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.handled, (std::vector<Recorder::Handled>{
                                  {5, 100, 3}, {10, 100, 1}, {10, 101, 10}, {20, 101, 20}, {20, 100, 2}, {30, UET_RUN_FUNCTION, 0},
                                  {30, 101, 30}}));
}

// A queued change refers to the connector it came through, so deleting the connector must take the
// change out too, or it would point at a dead object. The event at 4 has no connector and stays.
TEST_F(EventQueueTest, RemovingAConnectorRemovesItsQueuedChanges) {
  ValueSource& source = Add<ValueSource>(10);
  Recorder& recorder = Add<Recorder>(5);
  ConnectDirect(*source.GetPlug(kSrcFloat), *recorder.GetPlug(kRecFloat));
  recorder.Queue(4, 100);
  source.GetPlug(kSrcFloat)->SetState(3, ST_STATIC);
  ASSERT_EQ(QueuedTimes(recorder).size(), 2u);
  delete recorder.GetPlug(kRecFloat)->GetConnectors().front();
  EXPECT_EQ(QueuedTimes(recorder).size(), 1u);
  EXPECT_EQ(recorder.GetFirstEvent()->type, 100);
}

// All 40 are held at once, so the pool has to add room for at least 24 beyond its first 16.
TEST(EventPoolTest, GrowsInsteadOfLosingEvents) {
  EventPool pool(16);
  std::vector<ug_event*> taken;
  for (int i = 0; i < 40; ++i) taken.push_back(pool.Allocate());
  EXPECT_GE(pool.GetCapacity(), 40u);
  EXPECT_EQ(pool.GetInUse(), 40u);
  for (ug_event* e : taken) pool.Release(e);
  EXPECT_EQ(pool.GetInUse(), 0u);
}

}  // namespace
}  // namespace engine_test
