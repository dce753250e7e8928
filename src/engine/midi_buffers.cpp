#include "engine/midi_buffers.h"

midi_output::midi_output(int capacity) { Resize(capacity); }

void midi_output::Write(const midi_event& event) {
  if (GetCapacity() == 0) return;
  if (IsFull()) {
    ++dropped_;
    return;
  }
  entries_[static_cast<std::size_t>(write_)] = event;
  write_ = (write_ + 1) % GetCapacity();
}

bool midi_output::IsFull() const {
  const int capacity = GetCapacity();
  return capacity == 0 || (write_ + 1) % capacity == last_read_;
}

void midi_output::Resize(int capacity) {
  entries_.assign(static_cast<std::size_t>(capacity > 0 ? capacity : 0), midi_event{});
  write_ = 0;
  last_read_ = 0;
}

void midi_input::SetSource(midi_output* source) {
  source_ = source;
  read_ = 0;
}

// The read position kept within the ring, should the ring have been resized since.
int midi_input::Position() const {
  const int capacity = source_->GetCapacity();
  return read_ < capacity ? read_ : read_ % capacity;
}

bool midi_input::IsEmpty() const {
  return source_ == nullptr || source_->GetCapacity() == 0 || Position() == source_->write_;
}

midi_event midi_input::Peek() const {
  if (IsEmpty()) return {};
  return source_->entries_[static_cast<std::size_t>(Position())];
}

midi_event midi_input::Read() {
  if (IsEmpty()) return {};
  const int position = Position();
  const midi_event event = source_->entries_[static_cast<std::size_t>(position)];
  read_ = (position + 1) % source_->GetCapacity();
  source_->last_read_ = read_;
  return event;
}

int midi_input::GetPendingCount() const {
  if (IsEmpty()) return 0;
  const int capacity = source_->GetCapacity();
  return (source_->write_ - Position() + capacity) % capacity;
}

midi_event midi_input::PeekAhead(int n) const {
  if (n < 0 || n >= GetPendingCount()) return {};
  return source_->entries_[static_cast<std::size_t>((Position() + n) % source_->GetCapacity())];
}

midi_output& NullMidiOutput() {
  static midi_output ring(0);
  return ring;
}

midi_input& NullMidiInput() {
  static midi_input reader;
  return reader;
}
