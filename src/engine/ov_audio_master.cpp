/*
 * Drives the engine one host block at a time: each block is cut into slices, and in each slice the
 * processors of a linked run list are brought up to the slice's end, highest sort order first.
 * Processors may join or leave the list while a slice runs, so the walk's place is kept in members
 * that insertion and removal correct. Notices from other threads wait in atomics and the ring
 * until a block starts, and are handed on before its first slice. Start has to empty the list and
 * reset the clocks before blocks are processed.
 */
#include "engine/ov_audio_master.h"

#include <algorithm>

#include "engine/sub_block_size.h"
#include "engine/ug_base.h"
#include "platform/os/output_file.h"
#include "platform/os/paths.h"

OvAudioMaster::OvAudioMaster(EngineApplication& application, std::size_t event_capacity)
    : EventProcessor(nullptr),
      application_(application),
      events_(event_capacity),
      sub_block_size_(ComputeSubBlockSize(kFallbackHostBlockSize)),
      midi_room_(MidiBlockRoom(kFallbackHostBlockSize)),
      midi_batch_(static_cast<std::size_t>(midi_room_)) {
  SetAudioMaster(this);
  SetSortOrder(kMasterSortOrder);
  SetSuspended(true);  // out of the run list until an event arrives
  time_info_.tempo = 120.0;
}

OvAudioMaster::~OvAudioMaster() {
  running_.store(false);
  // The master's own events go back to the pool before the pool goes.
  ClearEvents();
}

void OvAudioMaster::SetSubBlockSize(int host_block_size) {
  sub_block_size_ = ComputeSubBlockSize(host_block_size);
  midi_room_ = MidiBlockRoom(host_block_size < 1 ? kFallbackHostBlockSize : host_block_size);
  // Overwrites the batch and may move its storage, so a span from GetMidiBatch must not be kept
  // across this call.
  midi_batch_.assign(static_cast<std::size_t>(midi_room_), QueuedMidi{});
}

// Each removal moves run_head_ on until the list is empty. The master leaves it too, hence
// SetSuspended(true) below: flag and membership must agree, since ResumeProcessor inserts only
// what is suspended.
void OvAudioMaster::Start(ug_base& root) {
  while (run_head_ != nullptr) RemoveFromRunList(*run_head_);
  engine_clock_ = 0;
  SetSampleClock(0);
  last_grid_point_ = 0;
  slice_end_ = 0;
  host_block_start_ = 0;
  stop_requested_.store(false);
  ring_has_data_.store(false);
  pending_.store(false);
  running_now_ = nullptr;
  next_to_run_ = nullptr;
  SetSuspended(true);
  root.SetAudioMaster(this);
  root.Open();
}

void OvAudioMaster::ProcessBlock(int sample_count) {
  // Counted before the block reads anything, so a stamp taken while it runs already includes it.
  blocks_begun_.fetch_add(1, std::memory_order_seq_cst);
  if (pending_.load(std::memory_order_acquire)) DeliverUiNotifications();
  host_block_start_ = engine_clock_;
  // The grid runs on across host blocks. With sub-blocks of 64, blocks of 100 and no sleep point
  // in the way, the first block gives slices of 64 and 36; the second starts at 100 with the last
  // point still 64, so its first slice is 28, up to 128.
  sample_clock next_grid_point = last_grid_point_ + static_cast<sample_clock>(sub_block_size_);
  int remaining = sample_count;
  while (remaining > 0) {
    sample_clock length = next_grid_point - engine_clock_;
    // A grid point is taken over only when a slice is about to start on it; a block that ends
    // exactly there leaves this step to the next block.
    if (length == 0) {
      last_grid_point_ = next_grid_point;
      next_grid_point += static_cast<sample_clock>(sub_block_size_);
      length = static_cast<sample_clock>(sub_block_size_);
    }
    // Where the sub-block size does not divide the sleep grid, its points cut a sub-block.
    const sample_clock to_sleep_point = kVoiceSleepGrid - engine_clock_ % kVoiceSleepGrid;
    // On a sleep point to_sleep_point is the whole grid length, not 0, so it cannot cause an empty
    // slice.
    const int slice = static_cast<int>(std::min({length, to_sleep_point, static_cast<sample_clock>(remaining)}));
    RunSlice(slice);
    engine_clock_ += static_cast<sample_clock>(slice);
    remaining -= slice;
  }
}

void OvAudioMaster::RunSlice(int length) {
  ++slices_begun_;
  slice_end_ = engine_clock_ + static_cast<sample_clock>(length);
  // Follows next_to_run_ and not the processor's own link, which is null once the processor has
  // left the list inside its RunBlock.
  for (EventProcessor* processor = run_head_; processor != nullptr; processor = next_to_run_) {
    running_now_ = processor;
    next_to_run_ = processor->run_next_;
    // A module woken at a frame inside the slice (a voice's first note) runs from that frame.
    const sample_clock from = std::max(processor->clock_, engine_clock_);
    // In a slice from 1000 to 1064, a processor whose clock stands at 1020 runs 44 frames; one
    // already at 1064 is passed over.
    if (from < slice_end_) processor->RunBlock(static_cast<int>(slice_end_ - from));
  }
  running_now_ = nullptr;
  next_to_run_ = nullptr;
}

// The first entry has no predecessor either, so the head is compared as well.
bool OvAudioMaster::IsInRunList(const EventProcessor& processor) const {
  return processor.run_prev_ != nullptr || run_head_ == &processor;
}

void OvAudioMaster::InsertInRunList(EventProcessor& processor) {
  if (IsInRunList(processor)) return;
  EventProcessor* before = nullptr;
  EventProcessor* after = run_head_;
  // Equal orders are passed too, so they run in the order they joined: a new 4 put into 8, 4, 0
  // lands between 4 and 0.
  while (after != nullptr && after->sort_order_ >= processor.sort_order_) {
    before = after;
    after = after->run_next_;
  }
  processor.run_prev_ = before;
  processor.run_next_ = after;
  if (before != nullptr) {
    before->run_next_ = &processor;
  } else {
    run_head_ = &processor;
  }
  if (after != nullptr) after->run_prev_ = &processor;

  if (running_now_ != nullptr && processor.sort_order_ > running_now_->sort_order_) {
    processor.clock_ = slice_end_;  // its turn in this slice has passed
  } else {
    processor.clock_ = std::max(processor.clock_, engine_clock_);  // a woken module may start later in the slice
    // The newcomer sits right before the processor due next, or at the end where both are null,
    // and the walk would step over it. Further down, the links lead to it.
    if (running_now_ != nullptr && after == next_to_run_) next_to_run_ = &processor;
  }
}

void OvAudioMaster::RemoveFromRunList(EventProcessor& processor) {
  if (!IsInRunList(processor)) return;
  // Done while run_next_ is still intact, so the walk goes on behind the removed processor.
  if (next_to_run_ == &processor) next_to_run_ = processor.run_next_;
  if (processor.run_prev_ != nullptr) {
    processor.run_prev_->run_next_ = processor.run_next_;
  } else {
    run_head_ = processor.run_next_;
  }
  if (processor.run_next_ != nullptr) processor.run_next_->run_prev_ = processor.run_prev_;
  // IsInRunList reads this link, so a stale one would make the processor look listed.
  processor.run_prev_ = nullptr;
  processor.run_next_ = nullptr;
}

void OvAudioMaster::Activate(EventProcessor& processor) {
  if (!processor.IsSuspended()) InsertInRunList(processor);
}

// Leaves the suspended flag as it is: a caller that clears it first gets no insertion.
void OvAudioMaster::ResumeProcessor(EventProcessor& processor) {
  if (processor.IsSuspended()) InsertInRunList(processor);
}

void OvAudioMaster::PostUiNotify(ug_base& module, int code, int value) {
  if (!IsRunning()) {
    // Before the first block the engine is still being built on this thread.
    if (engine_clock_ == 0) module.HandleUiNotify(code, value);
    // Once the clock has moved, a notification to a stopped engine is dropped.
    return;
  }
  ring_.Post({&module, code, value});
  // Set before pending_: the other way round, the audio thread could clear pending_, find no ring
  // data and leave the notification lying until something else sets pending_.
  ring_has_data_.store(true, std::memory_order_release);
  pending_.store(true, std::memory_order_release);
}

void OvAudioMaster::FlushUiNotifications() {
  if (!ring_.HasBacklog()) return;
  if (!IsRunning()) {
    ring_.ClearBacklog();
    return;
  }
  ring_.FlushBacklog();
  ring_has_data_.store(true, std::memory_order_release);
  pending_.store(true, std::memory_order_release);
}

void OvAudioMaster::DeliverUiNotifications() {
  // Cleared before the work, so that a post arriving meanwhile sets it again for the next block
  // instead of being wiped out.
  pending_.store(false, std::memory_order_release);
  // What waits beside the ring moves on here too, so that it does not wait for a window call.
  const bool backlog = ring_.HasBacklog();
  if (backlog) ring_.TryFlushBacklog();
  if (ring_has_data_.exchange(false, std::memory_order_acq_rel) || backlog) {
    UiNotification notification;
    while (ring_.Take(notification)) {
      notification.target->AddEvent(
          NewEvent(engine_clock_, UET_UI_NOTIFY, notification.code, notification.value), true);
    }
  }
  // The rest goes at a later block.
  if (ring_.HasBacklog()) pending_.store(true, std::memory_order_release);
  // However many changes came since the last block, the application gets one call.
  if (host_parameters_changed_.exchange(false, std::memory_order_acq_rel)) {
    application_.OnHostParametersDirty();
  }
}

void OvAudioMaster::RequestStop() {
  stop_requested_.store(true, std::memory_order_release);
  pending_.store(true, std::memory_order_release);
}

void OvAudioMaster::SetHostParametersChanged() {
  host_parameters_changed_.store(true, std::memory_order_release);
  pending_.store(true, std::memory_order_release);
}

const HostTimeInfo* OvAudioMaster::GetTimeInfo(std::int32_t filter) { return GetTimeInfoAt(filter, last_grid_point_); }

const HostTimeInfo* OvAudioMaster::GetTimeInfoAt(std::int32_t filter, sample_clock frame) {
  using namespace time_info_flags;
  // The move needs the tempo and the signature as well as the positions.
  const std::int32_t asked = filter | kPpqPosValid | kTempoValid | kBarsValid | kTimeSigValid;
  const HostTimeInfo* host = application_.GetHostTimeInfo(asked);
  if (host == nullptr) return nullptr;
  time_info_ = *host;
  // Negative when the frame lies before the host block: grid point 64 in a block that starts at
  // 100 gives -36. Both sides become double first so that the sign survives.
  const double offset = static_cast<double>(frame) - static_cast<double>(host_block_start_);
  MoveTimeInfo(time_info_, offset, application_.GetSampleRate());
  return &time_info_;
}

void OvAudioMaster::PostMessage(std::string_view text, bool once) {
  // Only the last text is remembered, so two texts posted in turn both get through each time.
  if (once && text == last_message_) return;
  last_message_ = text;
  application_.QueueMessage(std::string(text));
}

std::string OvAudioMaster::GetFilePath(const std::string& name, const std::string& extension) const {
  return platform::os::ToNativePath(application_.MakeFullPath(name, extension));
}

bool OvAudioMaster::OpenFile(platform::os::OutputFile& file, const std::string& name, const std::string& extension,
                             int flags) {
  return file.Open(GetFilePath(name, extension), flags);
}

std::intptr_t OvAudioMaster::CallHost(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                      void* ptr, float opt) {
  return application_.CallHost(opcode, index, value, ptr, opt);
}

ug_event* OvAudioMaster::NewEvent(sample_clock time, int type, int param1, int param2, void* ptr) {
  ug_event* event = events_.Allocate();
  event->time = time;
  event->type = type;
  event->param1 = param1;
  event->param2 = param2;
  event->ptr = ptr;
  return event;
}

void OvAudioMaster::RunBlock(int sample_count) {
  const sample_clock end = GetSampleClock() + static_cast<sample_clock>(sample_count);
  // The end is exclusive: in a slice from 0 to 64 an event at 63 is handled and one at 64 waits.
  // The queue is read afresh each turn, so an event that a handler adds within the slice is
  // handled too.
  while (HasEvents() && GetFirstEvent()->time < end) {
    ug_event* event = TakeFirstEvent();
    HandleEvent(*event);
    FreeEvent(event);
  }
  SetSampleClock(end);
  if (!HasEvents()) {
    // An event queued later in this slice puts the master back above the running module, with its
    // clock at the slice's end, so it is handled in the next slice.
    RemoveFromRunList(*this);
    SetSuspended(true);
  }
}

void OvAudioMaster::HandleEvent(ug_event& event) {
  if (event.type != UET_IO_FUNC || event.call.module == nullptr) return;
  ug_base& module = *event.call.module;
  // A module that slept may have an old clock; its function is to see the start of this slice.
  module.SetSampleClock(engine_clock_);
  (module.*event.call.function)();
  event.call = EventCall{};
}
