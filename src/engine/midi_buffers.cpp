#include "engine/midi_buffers.h"

#include <algorithm>

namespace {

constexpr int kLeastBlockRoom = 4096;
constexpr int kBlockRoomPerFrame = 2;

}  // namespace

int MidiBlockRoom(int host_block_size) {
  return std::max(kLeastBlockRoom, kBlockRoomPerFrame * std::max(host_block_size, 0));
}

midi_output::midi_output(int capacity) { Resize(capacity); }

midi_output::~midi_output() {
  for (midi_input* reader : readers_) reader->source_ = nullptr;
}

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
  if (capacity == 0) return true;
  const int next = (write_ + 1) % capacity;
  // The latest reader's position counts too: it holds the ring before any reader has looked.
  if (next == last_read_) return true;
  return std::any_of(readers_.begin(), readers_.end(),
                     [next](const midi_input* reader) { return reader->looked_ && reader->Position() == next; });
}

void midi_output::Resize(int capacity) {
  entries_.assign(static_cast<std::size_t>(capacity > 0 ? capacity : 0), midi_event{});
  write_ = 0;
  last_read_ = 0;
  for (midi_input* reader : readers_) reader->read_ = 0;
}

midi_input::midi_input(const midi_input& other) {
  Attach(other.source_);
  read_ = other.read_;
  looked_ = other.looked_;
}

midi_input& midi_input::operator=(const midi_input& other) {
  if (this == &other) return *this;
  Detach();
  Attach(other.source_);
  read_ = other.read_;
  looked_ = other.looked_;
  return *this;
}

void midi_input::SetSource(midi_output* source) {
  Detach();
  Attach(source);
}

// The shared null ring is read by every plug-in instance's threads: it keeps no readers.
void midi_input::Attach(midi_output* source) {
  source_ = source;
  read_ = 0;
  looked_ = false;
  if (source_ != nullptr && source_ != &NullMidiOutput()) source_->readers_.push_back(this);
}

void midi_input::Detach() {
  if (source_ != nullptr && source_ != &NullMidiOutput()) std::erase(source_->readers_, this);
  source_ = nullptr;
}

int midi_input::Position() const {
  const int capacity = source_->GetCapacity();
  return capacity == 0 ? 0 : read_ % capacity;
}

bool midi_input::IsEmpty() const {
  looked_ = true;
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
