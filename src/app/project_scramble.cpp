/*
 * Converts a buffer in place between plain and stored form, both directions stepping by the stored
 * byte.
 */
#include "app/project_scramble.h"

namespace {

// An odd stored byte lets the next two pass unchanged.
std::size_t StepAfter(std::uint8_t stored) { return (stored & 1u) != 0 ? 3 : 1; }

}  // namespace

void DescrambleBuffer(std::span<std::uint8_t> data) {
  for (std::size_t i = 0; i < data.size();) {
    // Saved before the overwrite, because the step depends on the stored value.
    const std::uint8_t stored = data[i];
    data[i] = static_cast<std::uint8_t>(stored ^ kProjectScrambleKey);
    i += StepAfter(stored);
  }
}

void ScrambleBuffer(std::span<std::uint8_t> data) {
  for (std::size_t i = 0; i < data.size();) {
    data[i] = static_cast<std::uint8_t>(data[i] ^ kProjectScrambleKey);
    // data[i] is already the stored byte here: plain 0x40 becomes 0xE5, odd, so two bytes are
    // skipped.
    i += StepAfter(data[i]);
  }
}
