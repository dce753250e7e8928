/*
 * Events are held by value in a vector, while a separate word array holds the VstEvents header and
 * pointer list that GetEvents fills in on request.
 */
#include "platform/vst/vst_events_buffer.h"

#include <cstddef>
#include <new>

namespace {

constexpr std::size_t kHeaderWords = offsetof(VstEvents, events) / sizeof(std::uintptr_t);
static_assert(offsetof(VstEvents, events) % sizeof(std::uintptr_t) == 0);

}  // namespace

VstEventsBuffer::VstEventsBuffer() { Grow(kGrowthStep); }

void VstEventsBuffer::Reserve(int capacity) {
  if (capacity > GetCapacity()) Grow(static_cast<std::size_t>(capacity));
}

void VstEventsBuffer::Grow(std::size_t capacity) {
  events_.resize(capacity);
  // The fresh record replaces the old one, so a pointer from an earlier GetEvents is dead after
  // growth.
  record_ = std::make_unique<std::uintptr_t[]>(kHeaderWords + capacity);
  new (record_.get()) VstEvents{};
}

void VstEventsBuffer::Add(const VstMidiEvent& event) {
  if (static_cast<std::size_t>(count_) == events_.size()) Grow(events_.size() + kGrowthStep);
  events_[static_cast<std::size_t>(count_++)] = event;
}

VstEvents* VstEventsBuffer::GetEvents() {
  auto* record = std::launder(reinterpret_cast<VstEvents*>(record_.get()));
  record->numEvents = count_;
  record->reserved = 0;
  VstEvent** pointers = record->events;
  for (int i = 0; i < count_; ++i) {
    // Pointers are set here and not in Add, because growth may move the events they point to.
    pointers[i] = reinterpret_cast<VstEvent*>(&events_[static_cast<std::size_t>(i)]);
  }
  return record;
}
