// Compiled for cmpxchg16b (every x86-64 processor this runs on has it): the 16-byte exchange
// is one instruction, no lock.
#include "engine/value_stamp.h"

namespace {

using Bits = unsigned __int128;

Bits Pack(StampedValue v) { return (Bits{v.stamp} << 64) | std::bit_cast<std::uint32_t>(v.value); }

StampedValue Unpack(Bits bits) {
  return {static_cast<std::uint64_t>(bits >> 64), std::bit_cast<float>(static_cast<std::uint32_t>(bits))};
}

// A compare-and-swap that finds what it compares with leaves the bits as they are: a read.
Bits Read(Bits& bits) { return __sync_val_compare_and_swap(&bits, Bits{0}, Bits{0}); }

}  // namespace

StampedValue AtomicStampedValue::Load() const { return Unpack(Read(bits_)); }

bool AtomicStampedValue::StoreIfNewer(StampedValue offered, bool or_equal) {
  const Bits wanted = Pack(offered);
  Bits held = Read(bits_);
  for (;;) {
    const std::uint64_t held_stamp = Unpack(held).stamp;
    if (offered.stamp < held_stamp || (offered.stamp == held_stamp && !or_equal)) return false;
    const Bits seen = __sync_val_compare_and_swap(&bits_, held, wanted);
    if (seen == held) return true;
    held = seen;
  }
}

StampedValue AtomicStampedValue::Exchange(StampedValue offered) {
  const Bits wanted = Pack(offered);
  Bits held = Read(bits_);
  for (;;) {
    const Bits seen = __sync_val_compare_and_swap(&bits_, held, wanted);
    if (seen == held) return Unpack(held);
    held = seen;
  }
}
