// Compiled for cmpxchg16b (every x86-64 processor this runs on has it): a change is one 16-byte
// compare-and-swap, no lock. A read takes the two 8-byte halves, which x86-64 reads in order,
// and the low half again: the count of changes kept beside the value tells whether a change fell
// between, so a read writes nothing.
#include "engine/value_stamp.h"

namespace {

using Bits = unsigned __int128;

// Low half: the value's bits, then the count of changes; high half: the stamp.
Bits Pack(StampedValue v, std::uint32_t count) {
  return (Bits{v.stamp} << 64) | (Bits{count} << 32) | std::bit_cast<std::uint32_t>(v.value);
}

StampedValue Unpack(Bits bits) {
  return {static_cast<std::uint64_t>(bits >> 64), std::bit_cast<float>(static_cast<std::uint32_t>(bits))};
}

std::uint32_t NextCount(Bits bits) { return static_cast<std::uint32_t>(bits >> 32) + 1; }

}  // namespace

unsigned __int128 AtomicStampedValue::Read() const {
  const auto* halves = reinterpret_cast<const std::uint64_t*>(&bits_);
  for (;;) {
    const std::uint64_t low = __atomic_load_n(&halves[0], __ATOMIC_ACQUIRE);
    const std::uint64_t high = __atomic_load_n(&halves[1], __ATOMIC_ACQUIRE);
    if (__atomic_load_n(&halves[0], __ATOMIC_ACQUIRE) == low) return (Bits{high} << 64) | low;
  }
}

StampedValue AtomicStampedValue::Load() const { return Unpack(Read()); }

bool AtomicStampedValue::StoreIfNewer(StampedValue offered, bool or_equal) {
  Bits held = Read();
  for (;;) {
    const std::uint64_t held_stamp = Unpack(held).stamp;
    if (offered.stamp < held_stamp || (offered.stamp == held_stamp && !or_equal)) return false;
    const Bits seen = __sync_val_compare_and_swap(&bits_, held, Pack(offered, NextCount(held)));
    if (seen == held) return true;
    held = seen;
  }
}

StampedValue AtomicStampedValue::Exchange(StampedValue offered) {
  Bits held = Read();
  for (;;) {
    const Bits seen = __sync_val_compare_and_swap(&bits_, held, Pack(offered, NextCount(held)));
    if (seen == held) return Unpack(held);
    held = seen;
  }
}

bool AtomicStampedValue::ClearIfStamped(std::uint64_t stamp) {
  Bits held = Read();
  for (;;) {
    if (Unpack(held).stamp != stamp) return false;
    const Bits seen = __sync_val_compare_and_swap(&bits_, held, Pack({}, NextCount(held)));
    if (seen == held) return true;
    held = seen;
  }
}
