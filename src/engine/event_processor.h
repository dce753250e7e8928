// Base of every object in the audio master's run list: a time-ordered event queue, a flag word,
// a sample clock, a sort order and the run-list links.
#pragma once

#include <array>
#include <cstdint>

#include "engine/engine_types.h"
#include "engine/ug_event.h"

class OvAudioMaster;

class EventProcessor {
 public:
  explicit EventProcessor(OvAudioMaster* master);
  virtual ~EventProcessor();
  EventProcessor(const EventProcessor&) = delete;
  EventProcessor& operator=(const EventProcessor&) = delete;

  virtual void Resume();
  virtual void RunBlock(int sample_count);
  virtual void HandleUiNotify(int code, int value);
  virtual void HandleEvent(ug_event& event);

  // Queues the event in time order (after queued events of equal time) and takes ownership.
  // With wake, a suspended processor that is not asleep rejoins the run list first. The queue of
  // a module that does not run stays bounded: one that refuses events frees them at once, and an
  // asleep one keeps only the newest panel notice of a code and value, controller value of a
  // number and program change.
  // The queue keeps three lanes, each in time order, so that no insert walks past events of
  // another kind: the runs of AddEventAfter (a slice's MIDI, queued ahead), the calls for later
  // samples, and every other event. Events leave by time; of equal times a call for a later sample
  // comes first, the others in the order they were queued.
  void AddEvent(ug_event* event, bool wake);
  // AddEvent for a run of events in time order: the search starts at earlier, the run's event
  // queued before (null: at the tail), so that the run costs what appending it would. Returns
  // the event's place for the next of the run (earlier when the event was not kept).
  ug_event* AddEventAfter(ug_event* event, bool wake, ug_event* earlier);
  // AddEvent for a call this processor made earlier for a later sample (or a voice monitor's
  // report for the sample after its slice): it goes ahead of every other event queued for that
  // sample, behind the calls made before it. With slices of one sample everything else for that
  // sample would arrive after it, and the order must not depend on the host's block size.
  void AddCallForLaterSample(ug_event* event, bool wake);
  // For a processor that will never run: frees what is queued and every event sent from now on.
  void RefuseEvents();
  void ClearEvents();
  // Of the state changes of one connector stamped before the current sub-block, keeps the newest.
  void PruneStateChanges(const void* connector);
  void RemoveStateChanges(const void* connector);
  // Restamps events that fell due while out of the run list to now, the frame it runs again
  // from, and sets its clock there.
  void CatchUpTo(sample_clock now);

  bool HasEvents() const;
  // The event handled next.
  const ug_event* GetFirstEvent() const { return FindFirst(); }
  // Every queued event in the order they are handled.
  template <class Visit>
  void VisitEvents(Visit visit) const;

  OvAudioMaster* GetAudioMaster() const { return master_; }
  void SetAudioMaster(OvAudioMaster* master) { master_ = master; }
  sample_clock GetSampleClock() const { return clock_; }
  void SetSampleClock(sample_clock clock) { clock_ = clock; }
  int GetFlags() const { return flags_; }
  void SetFlags(int flags) { flags_ = flags; }
  bool HasFlag(int flag) const { return (flags_ & flag) != 0; }
  bool IsSuspended() const { return suspended_; }
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  int GetSortOrder() const { return sort_order_; }
  void SetSortOrder(int order) { sort_order_ = order; }
  EventProcessor* GetRunNext() const { return run_next_; }

 protected:
  // Takes the first event off the queue; the caller frees it with FreeEvent.
  ug_event* TakeFirstEvent();
  static void FreeEvent(ug_event* event);

  int flags_ = 0;

 private:
  friend class OvAudioMaster;  // the run list links

  enum Lane { kCallLane, kRunLane, kOtherLane, kLaneCount };
  struct EventLane {
    ug_event* first = nullptr;
    ug_event* last = nullptr;
  };

  // Of two lane heads, whether a leaves before b.
  static bool LeavesFirst(const ug_event& a, Lane a_lane, const ug_event& b, Lane b_lane);
  ug_event* FindFirst(Lane* lane = nullptr) const;
  ug_event* Queue(ug_event* event, bool wake, ug_event* earlier, Lane lane);
  void Unlink(EventLane& lane, ug_event* event);
  // Frees every queued event that matches.
  template <class Match>
  void RemoveIf(Match match);
  void DropReplacedBy(const ug_event& added);

  std::array<EventLane, kLaneCount> lanes_{};
  std::uint64_t next_order_ = 0;
  bool suspended_ = false;
  bool takes_events_ = true;
  EventProcessor* run_prev_ = nullptr;
  EventProcessor* run_next_ = nullptr;
  sample_clock clock_ = 0;
  OvAudioMaster* master_;
  int sort_order_ = -1;
};

template <class Visit>
void EventProcessor::VisitEvents(Visit visit) const {
  std::array<const ug_event*, kLaneCount> heads{};
  for (int l = 0; l < kLaneCount; ++l) heads[l] = lanes_[l].first;
  for (;;) {
    int next = -1;
    for (int l = 0; l < kLaneCount; ++l) {
      if (heads[l] == nullptr) continue;
      if (next < 0 || LeavesFirst(*heads[l], static_cast<Lane>(l), *heads[next], static_cast<Lane>(next))) next = l;
    }
    if (next < 0) return;
    visit(*heads[next]);
    heads[next] = heads[next]->next;
  }
}

template <class Match>
void EventProcessor::RemoveIf(Match match) {
  for (EventLane& lane : lanes_) {
    for (ug_event* event = lane.first; event != nullptr;) {
      ug_event* later = event->next;
      if (match(*event)) {
        Unlink(lane, event);
        FreeEvent(event);
      }
      event = later;
    }
  }
}
