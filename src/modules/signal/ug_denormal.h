// "Denormal Detector" and "Denormal Cleaner", for finding denormal numbers in a patch. The tests
// look at the bits, not at float comparisons, so that a host that flushes denormals (FTZ/DAZ)
// changes nothing.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "modules/signal/ug_generic_1_1.h"

// Exponent field zero, fraction not zero.
inline bool IsDenormal(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}

// 5.0 (50 V) for each denormal sample, else 0.
class ug_denormal_detect : public ug_generic_1_1 {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_denormal_detect>(); }
  void Process(int offset, int count) override {
    for (int i = offset; i < offset + count; ++i) out_[i] = IsDenormal(in_[i]) ? 5.0f : 0.0f;
  }
};

// Passes its input on bit for bit.
class ug_denormal_stop : public ug_generic_1_1 {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_denormal_stop>(); }
  void Process(int offset, int count) override {
    std::memcpy(out_ + offset, in_ + offset, static_cast<std::size_t>(count) * sizeof(float));
  }
};
