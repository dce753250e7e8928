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

void EventProcessor::AddEvent(ug_event* event, bool wake) {
  if (event == nullptr) return;
  if (wake && suspended_ && !HasFlag(ug_flags::kAsleep)) Resume();

  ug_event* after = first_event_;
  while (after != nullptr && after->time <= event->time) after = after->next;
  event->next = after;
  event->prev = after != nullptr ? after->prev : last_event_;
  if (event->prev != nullptr) {
    event->prev->next = event;
  } else {
    first_event_ = event;
  }
  if (after != nullptr) {
    after->prev = event;
  } else {
    last_event_ = event;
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
