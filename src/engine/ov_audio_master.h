// The engine's master: its sample clock, the block scheduler that cuts host blocks into slices
// on the sub-block grid and runs the awake processors in descending sort order, the ring of
// panel notifications, and the link to the application and host.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_application.h"
#include "engine/event_pool.h"
#include "engine/event_processor.h"
#include "engine/host_time_info.h"
#include "engine/midi_buffers.h"
#include "engine/ui_notify_ring.h"

class ug_base;
namespace platform::os {
class OutputFile;
}

// A MIDI entry a reader queues, with its place among those it took at once.
struct QueuedMidi {
  sample_clock time;
  int order;
  int param1;
  int param2;
};

// Destroy the engine's modules before their master: their events belong to its pool.
class OvAudioMaster : public EventProcessor {
 public:
  static constexpr std::size_t kDefaultEventCapacity = 4096;
  // The master handles its own events (UET_IO_FUNC) before any module of the slice runs.
  static constexpr int kMasterSortOrder = INT_MAX;

  explicit OvAudioMaster(EngineApplication& application,
                         std::size_t event_capacity = kDefaultEventCapacity);
  ~OvAudioMaster() override;

  // Call while the engine is built, before any module creates its buffers.
  void SetSubBlockSize(int host_block_size);
  int GetSubBlockSize() const { return sub_block_size_; }
  // The events one host block may carry through each MIDI ring (see MidiBlockRoom).
  int GetMidiRoom() const { return midi_room_; }
  // Audio thread: room for a ring's worth of entries, where a reader puts what it takes from a
  // ring in time order before it queues them (one reader at a time).
  std::span<QueuedMidi> GetMidiBatch() { return midi_batch_; }

  // Window thread, after a successful build: resets the clocks and opens the root module, through
  // which every module joins the run list. The application then sets running.
  void Start(ug_base& root);
  void SetRunning(bool running) { running_.store(running, std::memory_order_release); }
  bool IsRunning() const { return running_.load(std::memory_order_acquire); }

  // Audio thread: one host block.
  void ProcessBlock(int sample_count);
  // Counted as each block begins: a copy that the window thread replaced may be freed once a
  // later block has begun, since readers hold what they read only within a block.
  const std::atomic<std::uint64_t>& GetBlocksBegun() const { return blocks_begun_; }
  // Counted as each slice begins (audio thread): the engine's MIDI rings follow it.
  const std::uint64_t& GetSlicesBegun() const { return slices_begun_; }

  void InsertInRunList(EventProcessor& processor);
  void RemoveFromRunList(EventProcessor& processor);
  void Activate(EventProcessor& processor);        // insert unless suspended
  void ResumeProcessor(EventProcessor& processor); // insert when suspended
  bool IsInRunList(const EventProcessor& processor) const;
  EventProcessor* GetRunListHead() const { return run_head_; }
  EventProcessor* GetRunningProcessor() const { return running_now_; }

  // Window thread: hands a notification to the module's HandleUiNotify on the audio thread.
  // Never waits for the audio thread (see UiNotifyRing).
  void PostUiNotify(ug_base& module, int code, int value);
  // Audio thread, at a block start.
  void DeliverUiNotifications();
  // Window thread, at its idle calls: moves notifications that waited beside the full ring into
  // it, as far as the audio thread has made room.
  void FlushUiNotifications();
  // Any thread: notifications wait beside the full ring.
  bool HasUiBacklog() const { return ring_.HasBacklog(); }
  // Any thread: notifications wait for the next block, in the ring or beside it.
  bool IsUiNoticeWaiting() const { return ring_has_data_.load(std::memory_order_acquire) || HasUiBacklog(); }
  // Notifications lost because too many waited.
  std::uint64_t GetDroppedUiNotifications() const { return ring_.GetDropped(); }
  // A module met a condition under which the patch must stop. The host goes on playing, so the
  // panel's notifications still reach the engine.
  void RequestStop();
  bool IsStopRequested() const { return stop_requested_.load(std::memory_order_acquire); }
  // Any thread: the host changed parameters; the application hears of it at the next block.
  void SetHostParametersChanged();

  // The host's time info moved to the last grid point, the start of a module library's buffers;
  // null when the host gives none. Valid until the next call.
  const HostTimeInfo* GetTimeInfo(std::int32_t filter);
  // The same moved to that frame of the engine's clock (within the current host block).
  const HostTimeInfo* GetTimeInfoAt(std::int32_t filter, sample_clock frame);
  // Queues a message for the user; with once, a text equal to the last posted one is dropped.
  void PostMessage(std::string_view text, bool once);
  std::intptr_t CallHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                         float opt);
  // Opens the file for writing under the name as the application resolves it (its extension and
  // type folder, as for reading); true on success. The file keeps the path it tried.
  bool OpenFile(platform::os::OutputFile& file, const std::string& name, const std::string& extension,
                int flags);
  // The native path that OpenFile opens.
  std::string GetFilePath(const std::string& name, const std::string& extension) const;
  float GetSampleRate() const { return application_.GetSampleRate(); }
  EngineApplication& GetApplication() const { return application_; }

  sample_clock GetEngineClock() const { return engine_clock_; }
  sample_clock GetLastGridPoint() const { return last_grid_point_; }
  sample_clock GetSliceEnd() const { return slice_end_; }
  sample_clock GetHostBlockStart() const { return host_block_start_; }

  // A cleared event from the engine's pool; the receiving queue frees it.
  ug_event* NewEvent(sample_clock time, int type, int param1 = 0, int param2 = 0,
                     void* ptr = nullptr);
  const EventPool& GetEventPool() const { return events_; }
  // Window thread, as modules open: room for that many more events than the pool holds now.
  void ReserveMoreEvents(std::size_t count) { events_.Reserve(events_.GetCapacity() + count); }

  void RunBlock(int sample_count) override;
  void HandleEvent(ug_event& event) override;

 private:
  void RunSlice(int length);

  EngineApplication& application_;
  EventPool events_;
  int sub_block_size_;
  int midi_room_;
  std::vector<QueuedMidi> midi_batch_;

  sample_clock engine_clock_ = 0;
  sample_clock last_grid_point_ = 0;
  sample_clock slice_end_ = 0;
  sample_clock host_block_start_ = 0;

  std::atomic<bool> pending_{false};
  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> ring_has_data_{false};
  std::atomic<bool> host_parameters_changed_{false};
  std::atomic<bool> running_{false};
  std::atomic<std::uint64_t> blocks_begun_{0};
  std::uint64_t slices_begun_ = 1;  // what opens before the first slice counts as slice 1
  UiNotifyRing ring_;

  EventProcessor* run_head_ = nullptr;
  EventProcessor* running_now_ = nullptr;
  EventProcessor* next_to_run_ = nullptr;  // kept right when the list changes during a slice

  HostTimeInfo time_info_;
  std::string last_message_;
};
