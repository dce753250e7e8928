/*
 * Keeps a processor's queue of pool events, split over three linked lanes that each stay sorted by
 * time. Every event comes in through Queue, which takes ownership, numbers it and links it;
 * TakeFirstEvent picks the earliest of the lane heads, and FreeEvent hands the event back to its
 * pool. LeavesFirst alone decides between lanes, by time, then lane, then number. Nothing here
 * locks, so calls on one processor must not overlap.
 */
#include "engine/event_processor.h"

#include "engine/event_pool.h"
#include "engine/ov_audio_master.h"

EventProcessor::EventProcessor(OvAudioMaster* master) : master_(master) {
  if (master_ != nullptr) clock_ = master_->GetEngineClock();
}

EventProcessor::~EventProcessor() {
  // A master that is its own master is skipped: its derived part is already destroyed when this
  // base destructor runs. The events go back to their pool next, so the pool must outlive the
  // processor.
  if (master_ != nullptr && master_ != this) master_->RemoveFromRunList(*this);
  ClearEvents();
}

void EventProcessor::Resume() {
  if (master_ != nullptr) master_->ResumeProcessor(*this);
  suspended_ = false;
}

void EventProcessor::RunBlock(int) {}
void EventProcessor::HandleUiNotify(int, int) {}
void EventProcessor::HandleEvent(ug_event&) {}

namespace {

// Events of which an asleep module needs only the newest: each sets a state that the module
// takes when its voice wakes. (State changes are pruned per connector by their sender.)
bool ReplacesWhileAsleep(const ug_event& queued, const ug_event& added) {
  if (queued.type != added.type) return false;
  switch (added.type) {
    case UET_UI_NOTIFY: return queued.param1 == added.param1 && queued.param2 == added.param2;
    // A value of the same program, not older (values carry the stamp of their change).
    case UET_CONTROLLER:
      // A queued value with a newer stamp than the added one is kept, and both then stay queued.
      return queued.param1 == added.param1 && queued.param3 == added.param3 && queued.stamp <= added.stamp;
    case UET_PROG_CHANGE: return true;
    default: return false;
  }
}

}  // namespace

bool EventProcessor::HasEvents() const {
  for (const EventLane& lane : lanes_) {
    if (lane.first != nullptr) return true;
  }
  return false;
}

// At time 100, a call numbered 9 leaves before another event numbered 3; two calls, or two events
// of the other lanes, go by number.
bool EventProcessor::LeavesFirst(const ug_event& a, Lane a_lane, const ug_event& b, Lane b_lane) {
  if (a.time != b.time) return a.time < b.time;
  if ((a_lane == kCallLane) != (b_lane == kCallLane)) return a_lane == kCallLane;
  return a.order < b.order;
}

ug_event* EventProcessor::FindFirst(Lane* lane) const {
  ug_event* first = nullptr;
  Lane first_lane = kOtherLane;
  for (int l = 0; l < kLaneCount; ++l) {
    ug_event* head = lanes_[static_cast<std::size_t>(l)].first;
    if (head == nullptr) continue;
    if (first == nullptr || LeavesFirst(*head, static_cast<Lane>(l), *first, first_lane)) {
      first = head;
      first_lane = static_cast<Lane>(l);
    }
  }
  // With nothing queued this reports kOtherLane, so a caller must test the returned event before
  // using the lane.
  if (lane != nullptr) *lane = first_lane;
  return first;
}

void EventProcessor::AddEvent(ug_event* event, bool wake) { Queue(event, wake, nullptr, kOtherLane); }

ug_event* EventProcessor::AddEventAfter(ug_event* event, bool wake, ug_event* earlier) {
  return Queue(event, wake, earlier, kRunLane);
}

void EventProcessor::AddCallForLaterSample(ug_event* event, bool wake) { Queue(event, wake, nullptr, kCallLane); }

ug_event* EventProcessor::Queue(ug_event* event, bool wake, ug_event* earlier, Lane lane_index) {
  if (event == nullptr) return earlier;
  if (!takes_events_) {
    FreeEvent(event);
    return earlier;
  }
  if (wake && suspended_ && !HasFlag(ug_flags::kAsleep)) Resume();
  if (HasFlag(ug_flags::kAsleep)) {
    // Must come before the new event is linked, or a panel notice or program change would match
    // itself and be freed.
    DropReplacedBy(*event);
    earlier = nullptr;  // the drop may have freed it
  }

  EventLane& lane = lanes_[static_cast<std::size_t>(lane_index)];
  event->order = next_order_++;
  ug_event* before = earlier;
  // The walk only goes forward, so earlier must still be queued in this lane and be no later than
  // the event.
  if (before != nullptr) {
    while (before->next != nullptr && before->next->time <= event->time) before = before->next;
  } else {
    // From the tail: each lane's events mostly come in time order.
    before = lane.last;
    while (before != nullptr && before->time > event->time) before = before->prev;
  }
  event->prev = before;
  event->next = before != nullptr ? before->next : lane.first;
  if (event->next != nullptr) {
    event->next->prev = event;
  } else {
    lane.last = event;
  }
  if (before != nullptr) {
    before->next = event;
  } else {
    lane.first = event;
  }
  return event;
}

void EventProcessor::RefuseEvents() {
  takes_events_ = false;
  ClearEvents();
}

void EventProcessor::DropReplacedBy(const ug_event& added) {
  RemoveIf([&added](const ug_event& queued) { return ReplacesWhileAsleep(queued, added); });
}

void EventProcessor::Unlink(EventLane& lane, ug_event* event) {
  if (event->prev != nullptr) {
    event->prev->next = event->next;
  } else {
    lane.first = event->next;
  }
  if (event->next != nullptr) {
    event->next->prev = event->prev;
  } else {
    lane.last = event->prev;
  }
  event->prev = event->next = nullptr;
}

ug_event* EventProcessor::TakeFirstEvent() {
  Lane lane = kOtherLane;
  ug_event* event = FindFirst(&lane);
  if (event != nullptr) Unlink(lanes_[static_cast<std::size_t>(lane)], event);
  return event;
}

void EventProcessor::FreeEvent(ug_event* event) {
  if (event != nullptr) event->pool->Release(event);
}

void EventProcessor::ClearEvents() {
  for (EventLane& lane : lanes_) {
    while (ug_event* event = lane.first) {
      Unlink(lane, event);
      FreeEvent(event);
    }
  }
}

void EventProcessor::PruneStateChanges(const void* connector) {
  const sample_clock limit = master_->GetLastGridPoint();
  const auto earlier_change = [connector, limit](const ug_event& event) {
    return event.type == UET_STAT_CHANGE && event.ptr == connector && event.time < limit;
  };
  // Events are visited in handling order, so the last match is the newest. With a limit of 64 and
  // changes at 10, 40 and 70, the one at 10 goes; 40 still gives the current state and 70 is not
  // yet due.
  const ug_event* newest = nullptr;
  VisitEvents([&](const ug_event& event) {
    if (earlier_change(event)) newest = &event;
  });
  RemoveIf([&](const ug_event& event) { return &event != newest && earlier_change(event); });
}

void EventProcessor::RemoveStateChanges(const void* connector) {
  RemoveIf([connector](const ug_event& event) { return event.type == UET_STAT_CHANGE && event.ptr == connector; });
}

void EventProcessor::CatchUpTo(sample_clock now) {
  for (EventLane& lane : lanes_) {
    // Stopping at the first event not before now is enough because a lane is sorted, and it stays
    // sorted: with now at 100, times 90, 95 and 120 become 100, 100 and 120.
    for (ug_event* event = lane.first; event != nullptr && event->time < now; event = event->next) event->time = now;
  }
  clock_ = now;
}
