// The ring through which the window thread hands panel notifications to the running engine.
// One producer (the window thread) and one consumer (the audio thread); neither takes a lock,
// and the producer never waits for the consumer.
//
// While the ring is full (the host has stopped calling the processing method, or a preset load
// posts more notices than one block takes), notices wait in a backlog on the window thread's
// side, in the order posted, and go into the ring as it makes room (FlushBacklog). A notice
// equal to one waiting there (same target, code and value) replaces it, at the end: modules
// take the document's current state when they handle a notice, so only the newest of a drag
// matters, while the panel keyboard's notices, whose value is the key, stay apart per key and
// end on each key's last change. Only what the full backlog cannot take is dropped, and counted.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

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

  // Window thread. Never waits: into the ring when it has room (after what waits in the backlog),
  // else into the backlog. False when the notice was dropped.
  bool Post(const UiNotification& notification);
  // Window thread. Moves what waits in the backlog into the ring, as far as it has room.
  void FlushBacklog();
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

  // Positions count entries since the ring was made; slot = position % kSlots. The producer
  // alone writes write_ (after the slot), the consumer alone read_ (after copying the slot).
  std::atomic<std::uint64_t> read_{0};   // next entry to take
  std::atomic<std::uint64_t> write_{0};  // next entry to write
  UiNotification slots_[kSlots];

  // Window thread only, but for the flag and the count.
  std::list<UiNotification> backlog_;  // oldest first
  std::unordered_map<UiNotification, std::list<UiNotification>::iterator, Hash> waiting_;
  std::atomic<bool> has_backlog_{false};
  std::atomic<std::uint64_t> dropped_{0};
};
