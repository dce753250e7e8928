// The ring through which the window thread hands panel notifications to the running engine.
// One producer (the window thread) and one consumer (the audio thread); neither takes a lock,
// and the producer never waits for the consumer.
//
// While the ring is full (the host has stopped calling the processing method, or a preset load
// posts more notices than one block takes), notices wait in a backlog beside it, in the order
// posted, and go into the ring as it makes room (FlushBacklog): at the window thread's next post
// or idle, or at the audio thread's next block, which only tries the backlog's lock and neither
// allocates nor frees there (the window thread trims what was taken). A notice
// equal to one waiting there (same target, code and value) replaces it, at the end: modules
// take the document's current state when they handle a notice, so only the newest of a drag
// matters, while the panel keyboard's notices, whose value is the key, stay apart per key and
// end on each key's last change. Only what the full backlog cannot take is dropped, and counted.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

class ug_base;

struct UiNotification {
  ug_base* target = nullptr;
  int code = 0;
  int value = 0;

  bool operator==(const UiNotification&) const = default;
};

class UiNotifyRing {
 public:
  static constexpr int kSlots = 80;                        // at most kSlots - 1 entries wait
  static constexpr std::size_t kBacklogLimit = 1u << 16;   // distinct notices waiting beside it

  UiNotifyRing() = default;
  UiNotifyRing(const UiNotifyRing&) = delete;
  UiNotifyRing& operator=(const UiNotifyRing&) = delete;

  // Window thread. Into the ring when it has room (after what waits in the backlog), else into
  // the backlog; waits at most for the audio thread's move of one ring's worth. False when the
  // notice was dropped.
  bool Post(const UiNotification& notification);
  // Window thread. Moves what waits in the backlog into the ring, as far as it has room.
  void FlushBacklog();
  // Audio thread, before it takes: the same, unless the window thread holds the backlog.
  void TryFlushBacklog();
  // Window thread. Forgets what waits in the backlog (the engine takes no more notices).
  void ClearBacklog();
  // Any thread: notices wait in the backlog.
  bool HasBacklog() const { return has_backlog_.load(std::memory_order_acquire); }
  // Notices dropped because the backlog was full.
  std::uint64_t GetDropped() const { return dropped_.load(std::memory_order_relaxed); }

  // Audio thread. Takes the oldest waiting entry; false when none waits.
  bool Take(UiNotification& out);

 private:
  struct Hash {
    std::size_t operator()(const UiNotification& notice) const;
  };

  bool TryPush(const UiNotification& notification);
  bool AddToBacklog(const UiNotification& notification);
  // Under the lock: moves waiting notices into the ring (either thread); the window thread then
  // trims the taken ones.
  void MoveBacklog();
  void TrimBacklog();
  // Window thread: drops the replaced notices from the backlog.
  void Compact();

  // Positions count entries since the ring was made; slot = position % kSlots. The producer
  // (whichever thread holds backlog_mutex_) writes write_ after the slot, the consumer alone
  // read_ (after copying the slot).
  std::atomic<std::uint64_t> read_{0};   // next entry to take
  std::atomic<std::uint64_t> write_{0};  // next entry to write
  UiNotification slots_[kSlots];

  // Guards the backlog and the ring's producer side.
  std::mutex backlog_mutex_;
  // Oldest first from backlog_head_; a notice replaced by a newer equal one is left with no
  // target. The map holds the position of each waiting notice.
  std::vector<UiNotification> backlog_;
  std::size_t backlog_head_ = 0;
  std::size_t replaced_ = 0;  // replaced notices after backlog_head_
  std::unordered_map<UiNotification, std::size_t, Hash> waiting_;
  std::atomic<bool> has_backlog_{false};
  std::atomic<std::uint64_t> dropped_{0};
};
