// One clock for every change of a value or a program (a host value, a panel edit, a MIDI
// controller, a program load or change, a chunk restore), on any thread, and the value that
// travels with its stamp. Every copy of a value (the host's cached value, the document's
// per-program values, an engine control's) keeps the newer of what it holds and what it is
// handed, so threads and the patch's own changes cannot reorder them.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

// Stamps start at 1: 0 is "never changed" (a value read from the project).
inline std::uint64_t NextValueStamp() {
  static std::atomic<std::uint64_t> clock{0};
  return clock.fetch_add(1, std::memory_order_seq_cst) + 1;
}

struct StampedValue {
  std::uint64_t stamp = 0;
  float value = 0.0f;
};

// A StampedValue that threads share without a lock: both halves change in one 16-byte
// compare-and-swap, so no reader sees one value with another's stamp. A read is plain loads.
class AtomicStampedValue {
 public:
  StampedValue Load() const;
  // Takes the value when its stamp is newer than the held one's (at least as new, with
  // `or_equal`); true when it did.
  bool StoreIfNewer(StampedValue offered, bool or_equal = false);
  // Replaces the held value; answers it.
  StampedValue Exchange(StampedValue offered);
  // Empties the cell while it holds the value of that stamp; true when it did.
  bool ClearIfStamped(std::uint64_t stamp);

 private:
  // The bits as one consistent 16-byte whole, read without a write.
  unsigned __int128 Read() const;
  alignas(16) unsigned __int128 bits_ = 0;
};
