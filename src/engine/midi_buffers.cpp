/*
 * Passes MIDI events from a writer to several readers through a ring whose positions wrap at its
 * capacity. Equal read and write positions mean empty, so a reader of a 400-slot ring has at most
 * 399 events pending. Readers register with the ring when they attach, and IsFull checks their
 * positions before a slot is reused. Peeking, reading and counting all go through IsEmpty, which
 * first brings the reader's position up to date, so even a const query can move it.
 */
#include "engine/midi_buffers.h"

#include <algorithm>

namespace {

constexpr int kLeastBlockRoom = 4096;
constexpr int kMostBlockRoom = 16384;
constexpr int kBlockRoomPerFrame = 2;

}  // namespace

int MidiBlockRoom(int host_block_size) {
  // Clamping before the multiplication keeps the product from overflowing. 256 frames give 4096
  // events, 4096 give 8192, and 10000 are cut to 8192 and give 16384.
  const int frames = std::clamp(host_block_size, 0, kMostBlockRoom / kBlockRoomPerFrame);
  return std::max(kLeastBlockRoom, kBlockRoomPerFrame * frames);
}

midi_output::midi_output(int capacity) { Resize(capacity); }

midi_output::~midi_output() {
  // Readers may outlive the ring; with a null source their own Detach leaves it alone.
  for (midi_input* reader : readers_) reader->source_ = nullptr;
}

void midi_output::Write(const midi_event& event) {
  if (GetCapacity() == 0) return;
  if (IsFull()) {
    ++dropped_;
    return;
  }
  if (slices_ != nullptr) {
    const std::uint64_t now = *slices_;
    // First write of a slice. If slice 7 began at slot 10 and slice 8 begins at 13, the marks
    // become 10 and 13; if the next write comes only in slice 9, both become 13.
    if (mark_slice_ != now) {
      earlier_mark_ = mark_slice_ + 1 == now ? mark_ : write_;
      mark_ = write_;
      mark_slice_ = now;
    } else if (write_ == earlier_mark_ && earlier_mark_ != mark_) {
      // The slice before's oldest entry goes: a reader back from a pause starts after it.
      earlier_mark_ = (earlier_mark_ + 1) % GetCapacity();
    }
  }
  entries_[static_cast<std::size_t>(write_)] = event;
  write_ = (write_ + 1) % GetCapacity();
}

bool midi_output::IsFull() const {
  const int capacity = GetCapacity();
  if (capacity == 0) return true;
  const int next = (write_ + 1) % capacity;
  // Whoever reads, this slice's entries stay until the next slice.
  if (slices_ != nullptr && mark_slice_ == *slices_ && next == mark_) return true;
  // The latest reader's position counts too: it holds the ring before any reader has looked.
  if (next == last_read_ && IsRecent(last_read_slice_)) return true;
  return std::any_of(readers_.begin(), readers_.end(),
                     [next](const midi_input* reader) { return reader->Holds() && reader->Position() == next; });
}

// Adding to the slice instead of subtracting from the count avoids unsigned wrap at count 0.
bool midi_output::IsRecent(std::uint64_t slice) const { return slices_ == nullptr || slice + 1 >= *slices_; }

int midi_output::FirstWrittenSince(std::uint64_t slice) const {
  // With slice 8 asked for during slice 9: a latest write in slice 6 gives write_, so nothing is
  // pending; one in slice 8 gives mark_; one in slice 9 gives earlier_mark_.
  if (mark_slice_ < slice) return write_;
  return mark_slice_ == slice ? mark_ : earlier_mark_;
}

void midi_output::Resize(int capacity) {
  entries_.assign(static_cast<std::size_t>(capacity > 0 ? capacity : 0), midi_event{});
  write_ = 0;
  last_read_ = 0;
  last_read_slice_ = slices_ != nullptr ? *slices_ : 0;
  mark_slice_ = 0;
  mark_ = 0;
  earlier_mark_ = 0;
  for (midi_input* reader : readers_) reader->read_ = 0;
}

void midi_output::FollowSlices(const std::uint64_t* slices) {
  slices_ = slices;
  last_read_slice_ = slices_ != nullptr ? *slices_ : 0;
  mark_slice_ = 0;
  mark_ = earlier_mark_ = write_;
}

midi_input::midi_input(const midi_input& other) {
  // Attach resets the reading state, so the fields are copied after it.
  Attach(other.source_);
  read_ = other.read_;
  looked_ = other.looked_;
  looked_slice_ = other.looked_slice_;
  rejoined_slice_ = other.rejoined_slice_;
}

midi_input& midi_input::operator=(const midi_input& other) {
  // Detach would clear the source before Attach could take it from the same object.
  if (this == &other) return *this;
  Detach();
  Attach(other.source_);
  read_ = other.read_;
  looked_ = other.looked_;
  looked_slice_ = other.looked_slice_;
  rejoined_slice_ = other.rejoined_slice_;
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
  looked_slice_ = 0;
  rejoined_slice_ = 0;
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

void midi_input::Look() const {
  if (source_->slices_ != nullptr) {
    const std::uint64_t now = *source_->slices_;
    // A reader last seen in slice 5 that looks in slice 9 resumes at the entries of slice 8, or of
    // slice 9 if it rejoined then. The subtraction cannot wrap: a look that is not recent means
    // the count is at least 2.
    if (!source_->IsRecent(looked_slice_)) read_ = source_->FirstWrittenSince(std::max(rejoined_slice_, now - 1));
    looked_slice_ = now;
  }
  looked_ = true;
}

void midi_input::Rejoin() {
  if (source_ != nullptr && source_->slices_ != nullptr) rejoined_slice_ = *source_->slices_;
}

bool midi_input::Holds() const { return looked_ && source_->IsRecent(looked_slice_); }

bool midi_input::IsEmpty() const {
  if (source_ == nullptr || source_->GetCapacity() == 0) {
    looked_ = true;
    return true;
  }
  Look();
  return Position() == source_->write_;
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
  // Shared by all readers of the ring, so it holds the position of whichever read last.
  source_->last_read_ = read_;
  if (source_->slices_ != nullptr) source_->last_read_slice_ = *source_->slices_;
  return event;
}

int midi_input::GetPendingCount() const {
  if (IsEmpty()) return 0;
  const int capacity = source_->GetCapacity();
  // Adding the capacity keeps the difference positive after a wrap: write 3, position 398 and
  // capacity 400 give 5.
  return (source_->write_ - Position() + capacity) % capacity;
}

midi_event midi_input::PeekAhead(int n) const {
  // GetPendingCount also updates the position, so it must run before Position is used below.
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
