#include "engine/event_processor.h"

#include "engine/event_pool.h"
#include "engine/ov_audio_master.h"

EventProcessor::EventProcessor(OvAudioMaster* master) : master_(master) {
  if (master_ != nullptr) clock_ = master_->GetEngineClock();
}

EventProcessor::~EventProcessor() {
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
      return queued.param1 == added.param1 && queued.param3 == added.param3 && queued.stamp <= added.stamp;
    case UET_PROG_CHANGE: return true;
    default: return false;
  }
}

bool IsVoiceEvent(const ug_event& event) {
  switch (event.type) {
    case UET_NOTE_ON:
    case UET_NOTE_OFF:
    case UET_NOTE_CUT:
    case UET_GLIDE: return true;
    default: return false;
  }
}

}  // namespace

void EventProcessor::AddEvent(ug_event* event, bool wake) { Queue(event, wake, nullptr, false); }

ug_event* EventProcessor::AddEventAfter(ug_event* event, bool wake, ug_event* earlier) {
  return Queue(event, wake, earlier, false);
}

void EventProcessor::AddEventAheadOfVoiceEvents(ug_event* event, bool wake) { Queue(event, wake, nullptr, true); }

ug_event* EventProcessor::Queue(ug_event* event, bool wake, ug_event* earlier, bool ahead_of_voice_events) {
  if (event == nullptr) return earlier;
  if (!takes_events_) {
    FreeEvent(event);
    return earlier;
  }
  if (wake && suspended_ && !HasFlag(ug_flags::kAsleep)) Resume();
  if (HasFlag(ug_flags::kAsleep)) {
    DropReplacedBy(*event);
    earlier = nullptr;  // the drop may have freed it
  }

  ug_event* before = earlier;
  if (before != nullptr) {
    while (before->next != nullptr && before->next->time <= event->time) before = before->next;
  } else {
    // From the tail: events mostly come in time order.
    before = last_event_;
    while (before != nullptr && before->time > event->time) before = before->prev;
  }
  if (ahead_of_voice_events) {
    for (const ug_event* queued = before; queued != nullptr && queued->time == event->time; queued = queued->prev) {
      if (IsVoiceEvent(*queued)) before = queued->prev;
    }
  }
  event->prev = before;
  event->next = before != nullptr ? before->next : first_event_;
  if (event->next != nullptr) {
    event->next->prev = event;
  } else {
    last_event_ = event;
  }
  if (before != nullptr) {
    before->next = event;
  } else {
    first_event_ = event;
  }
  return event;
}

void EventProcessor::RefuseEvents() {
  takes_events_ = false;
  ClearEvents();
}

void EventProcessor::DropReplacedBy(const ug_event& added) {
  for (ug_event* queued = first_event_; queued != nullptr;) {
    ug_event* later = queued->next;
    if (ReplacesWhileAsleep(*queued, added)) {
      Unlink(queued);
      FreeEvent(queued);
    }
    queued = later;
  }
}

void EventProcessor::Unlink(ug_event* event) {
  if (event->prev != nullptr) {
    event->prev->next = event->next;
  } else {
    first_event_ = event->next;
  }
  if (event->next != nullptr) {
    event->next->prev = event->prev;
  } else {
    last_event_ = event->prev;
  }
  event->prev = event->next = nullptr;
}

ug_event* EventProcessor::TakeFirstEvent() {
  ug_event* event = first_event_;
  if (event != nullptr) Unlink(event);
  return event;
}

void EventProcessor::FreeEvent(ug_event* event) {
  if (event != nullptr) event->pool->Release(event);
}

void EventProcessor::ClearEvents() {
  while (ug_event* event = TakeFirstEvent()) FreeEvent(event);
}

void EventProcessor::PruneStateChanges(const void* connector) {
  const sample_clock limit = master_->GetLastGridPoint();
  bool kept_one = false;
  for (ug_event* event = last_event_; event != nullptr;) {
    ug_event* earlier = event->prev;
    if (event->type == UET_STAT_CHANGE && event->ptr == connector && event->time < limit) {
      if (kept_one) {
        Unlink(event);
        FreeEvent(event);
      }
      kept_one = true;
    }
    event = earlier;
  }
}

void EventProcessor::RemoveStateChanges(const void* connector) {
  for (ug_event* event = first_event_; event != nullptr;) {
    ug_event* later = event->next;
    if (event->type == UET_STAT_CHANGE && event->ptr == connector) {
      Unlink(event);
      FreeEvent(event);
    }
    event = later;
  }
}

void EventProcessor::CatchUpToMaster() {
  const sample_clock now = master_->GetEngineClock();
  for (ug_event* event = first_event_; event != nullptr && event->time < now; event = event->next) {
    event->time = now;
  }
  clock_ = now;
}
