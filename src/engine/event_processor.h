// Base of every object in the audio master's run list: a time-ordered event queue, a flag word,
// a sample clock, a sort order and the run-list links.
#pragma once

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
  void AddEvent(ug_event* event, bool wake);
  // AddEvent for a run of events in time order: the search starts at earlier, the run's event
  // queued before (null: at the tail), so that the run costs what appending it would. Returns
  // the event's place for the next of the run (earlier when the event was not kept).
  ug_event* AddEventAfter(ug_event* event, bool wake, ug_event* earlier);
  // AddEvent for a call this processor made earlier for a later sample: it goes ahead of the
  // voice events (notes, cuts, glides) already queued for that sample. Those arrive ahead of
  // time when a slice holds more than one sample; with slices of one sample they come after the
  // call, and the order must not depend on the host's block size.
  void AddEventAheadOfVoiceEvents(ug_event* event, bool wake);
  // For a processor that will never run: frees what is queued and every event sent from now on.
  void RefuseEvents();
  void ClearEvents();
  // Of the state changes of one connector stamped before the current sub-block, keeps the newest.
  void PruneStateChanges(const void* connector);
  void RemoveStateChanges(const void* connector);
  // Restamps events that fell due while out of the run list to the master's clock.
  void CatchUpToMaster();

  bool HasEvents() const { return first_event_ != nullptr; }
  const ug_event* GetFirstEvent() const { return first_event_; }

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

  ug_event* Queue(ug_event* event, bool wake, ug_event* earlier, bool ahead_of_voice_events);
  void Unlink(ug_event* event);
  void DropReplacedBy(const ug_event& added);

  ug_event* first_event_ = nullptr;
  ug_event* last_event_ = nullptr;
  bool suspended_ = false;
  bool takes_events_ = true;
  EventProcessor* run_prev_ = nullptr;
  EventProcessor* run_next_ = nullptr;
  sample_clock clock_ = 0;
  OvAudioMaster* master_;
  int sort_order_ = -1;
};
