// The list rules of the engine halves that output a list choice ("Patch Parameter - List", and
// "List Entry" once it has its engine half): the choice as the 16-bit value of the choice plug,
// a copy of it that the window thread reads, and the lowest and highest values of the list the
// choice serves, in one word that the document half may set while the engine runs.
//
// Values beyond 16 bits are held to the 16-bit ends, never wrapped. A normalised value (a MIDI
// controller, the host) picks the nearest list value over the bounds and stays inside them; a
// value that is not finite picks nothing. Bounds start at 0 and 0; equal bounds give the
// normalised value 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class ListChoice {
 public:
  struct Bounds {
    std::int16_t lowest = 0;
    std::int16_t highest = 0;
  };

  // Any thread.
  void SetBounds(int lowest, int highest);
  Bounds GetBounds() const;

  // Audio thread: the variable the choice plug is bound to.
  short& PlugVariable() { return choice_; }
  // The stored choice; true when it changed.
  bool Set(int value);
  // floor((highest - lowest) x + lowest + 0.5), in double; true when the choice changed.
  bool SetNormalised(float normalised);

  // Any thread: from the copy.
  short Get() const { return published_.load(std::memory_order_relaxed); }
  // (choice - lowest) / (highest - lowest), not clamped.
  float GetNormalised() const;
  // "%d".
  std::string GetText() const { return TextOf(Get()); }
  static std::string TextOf(int choice);

 private:
  short choice_ = 0;
  std::atomic<short> published_{0};
  std::atomic<std::uint32_t> bounds_{0};  // the lowest in the low half
};
