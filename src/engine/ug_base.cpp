// The run-time half of ug_base: slices, events, sleep and wake, and the services module types
// call while the engine runs.
#include "engine/ug_base.h"

#include <algorithm>
#include <cstring>

#include "engine/connector.h"
#include "engine/engine_application.h"
#include "engine/midi_buffers.h"
#include "engine/module_document.h"
#include "engine/ov_audio_master.h"
#include "engine/value_stamp.h"

// The routine starts as one that does nothing, so a slice can run before the module type has
// chosen its own.
ug_base::ug_base() : EventProcessor(nullptr), routine_(&ug_base::EmptyRoutine) {}

ug_base::~ug_base() {
  // Each plug loses its connections while it is still in the vector, and is destroyed only then.
  while (!plugs_.empty()) {
    plugs_.back()->RemoveAllConnectors();
    plugs_.pop_back();
  }
}

void ug_base::EmptyRoutine(int, int) {}

int ug_base::SubBlockSize() const { return GetAudioMaster()->GetSubBlockSize(); }

void ug_base::Resume() { EventProcessor::Resume(); }

// Cuts the slice at its events, so that a handler runs with the clock at the event's sample and a
// routine it sets takes over from there. With the clock at 1000, 64 samples and an event due at
// 1010, the routine runs for 10 samples, the event is handled, and the routine runs for the other
// 54. An event due at the slice's end or later stays queued.
void ug_base::RunBlock(int sample_count) {
  const OvAudioMaster& master = *GetAudioMaster();
  // The routines index the sample blocks from the last grid point, not from the start of the
  // slice.
  int offset = static_cast<int>(master.GetEngineClock() - master.GetLastGridPoint());
  const sample_clock end = GetSampleClock() + static_cast<sample_clock>(sample_count);
  int remaining = sample_count;
  while (HasEvents()) {
    const sample_clock due = GetFirstEvent()->time;
    const sample_clock clock = GetSampleClock();
    // An event stamped before the clock (no sender does that) is handled at once.
    const int run = due < end ? static_cast<int>(due > clock ? due - clock : 0) : remaining;
    if (run > 0) {
      RunRoutine(offset, run);
      SetSampleClock(clock + static_cast<sample_clock>(run));
      remaining -= run;
      if (remaining == 0) break;  // the event waits for a later slice
      offset += run;
    }
    // Off the queue before it is handled, so the handler may add events; the loop then looks at
    // the queue afresh.
    ug_event* event = TakeFirstEvent();
    HandleEvent(*event);
    FreeEvent(event);
  }
  if (remaining > 0) RunRoutine(offset, remaining);
  SetSampleClock(end);
}

void ug_base::HandleUiNotify(int code, int) {
  if (code != 1) return;
  for (const auto& plug : plugs_) {
    if (plug->IsOutput() && plug->HasFlag(plug_flags::kValueFromText)) {
      // Cleared before sending, so that an edit made meanwhile is sent by its own notification.
      plug->ClearFlag(plug_flags::kValueFromText);
      plug->TakePublishedValue();
      plug->SetState(GetSampleClock(), ST_STATIC);
    }
  }
}

// Event types without a case here, such as the UET_MIDI and UET_PROG_CHANGE that this class
// queues, do nothing at this level.
void ug_base::HandleEvent(ug_event& event) {
  switch (event.type) {
    case UET_STAT_CHANGE:
      DeliverStateChange(event);
      break;
    case UET_RUN_FUNCTION:
      if (event.call.module != nullptr) (event.call.module->*event.call.function)();
      // Emptied before RunBlock gives the event to FreeEvent, so that it keeps no pointer to the
      // module.
      event.call = EventCall{};
      break;
    case UET_UI_NOTIFY:
      HandleUiNotify(event.param1, event.param2);
      break;
    default:
      break;
  }
}

void ug_base::DeliverStateChange(ug_event& event) {
  connector& from = *static_cast<connector*>(event.ptr);
  UPlug& destination = from.GetDestination();
  const auto state = static_cast<state_type>(event.param1);
  // State and value are stored before the handler is called, so HandlePlugState finds both up to
  // date in the destination plug.
  destination.SetStateOnly(state);
  CopyEventValue(event);
  HandlePlugState(event.time, from, state);
  if (state == ST_STATIC) destination.SetStateOnly(ST_STOP);  // a single change is over once handled
}

void ug_base::CopyEventValue(const ug_event& event) {
  const connector& from = *static_cast<const connector*>(event.ptr);
  UPlug& destination = from.GetDestination();
  void* value = destination.GetValuePtr();
  // A multi-input has no single value to overwrite; its sources are told apart by the connector
  // passed to HandlePlugState.
  if (value != nullptr && !destination.HasFlag(plug_flags::kMultiInput)) {
    switch (destination.GetDatatype()) {
      case PT_ENUM: *static_cast<short*>(value) = static_cast<short>(event.param2); break;
      case PT_BOOL: *static_cast<bool*>(value) = event.param2 != 0; break;
      // param2 carries the float's bits, so they are copied as bytes; a numeric cast would give
      // another value.
      case PT_FLOAT: std::memcpy(value, &event.param2, sizeof(float)); break;
      case PT_TEXT:  // read from the source now, not when the change was queued
      case PT_DOUBLE: destination.CopyValueFrom(from.GetSource()); break;
      default: break;
    }
  }
}

void ug_base::QueuePlugState(sample_clock time, connector& from, state_type state) {
  OvAudioMaster* master = GetAudioMaster();
  if (master == nullptr) return;
  const bool asleep = HasFlag(ug_flags::kAsleep);
  if (asleep) PruneStateChanges(&from);
  // The source's value word is read now, so enum, bool and float inputs get the value of this
  // moment even if the source changes before the event is handled.
  AddEvent(master->NewEvent(time, UET_STAT_CHANGE, state, from.GetSource().GetValueWord(), &from), !asleep);
}

void ug_base::HandlePlugState(sample_clock, connector&, state_type) {}
void ug_base::DeclarePlugs(std::vector<InterfaceObject>&) {}

void ug_base::Open() {
  samples_until_sleep_ = SubBlockSize();
  GetAudioMaster()->Activate(*this);
  // The buffer members are set for all plugs before the first input state is queued below.
  for (auto plug = plugs_.rbegin(); plug != plugs_.rend(); ++plug) {
    if (float** member = (*plug)->GetBufferMember()) *member = (*plug)->GetSamplePtr();
  }
  for (auto plug = plugs_.rbegin(); plug != plugs_.rend(); ++plug) {
    const plug_direction direction = (*plug)->GetDirection();
    if (direction != DR_IN && direction != DR_PARAMETER) continue;
    for (connector* from : (*plug)->GetConnectors()) {
      const UPlug& source = from->GetSource();
      // A source at ST_STOP is announced as ST_STATIC, so that the module gets a first
      // HandlePlugState for each connection. The value is also copied at once, so it can be read
      // before that event is handled.
      QueuePlugState(GetSampleClock(), *from, std::max(source.GetState(), ST_STATIC));
      (*plug)->CopyValueFrom(source);
    }
  }
  flags_ |= ug_flags::kOpen;
}

void ug_base::Close() { flags_ &= ~ug_flags::kOpen; }

// Room for a whole block's MIDI in one slice, so that no reader loses or waits for any of it. At
// build, before any module opens: a module may write to another's ring from its own Open.
void ug_base::SizeMidiOutputs() {
  if (GetAudioMaster() == nullptr) return;
  const int capacity = GetAudioMaster()->GetMidiRoom() + 1;
  for (const auto& plug : plugs_) {
    midi_output* ring = plug->GetMidiOutput();
    if (ring == nullptr || ring == &NullMidiOutput()) continue;
    // Rings only grow here; one that is already larger keeps its size.
    if (ring->GetCapacity() < capacity) ring->Resize(capacity);
    ring->FollowSlices(&GetAudioMaster()->GetSlicesBegun());
  }
}

void ug_base::OpenInEngine() {
  Open();
  // Open above sets kOpen as its last step, so a missing flag means that opening did not complete
  // or was undone.
  if (!HasFlag(ug_flags::kOpen)) RefuseEvents();
}

bool ug_base::NeedsPolyphony() const {
  return std::any_of(plugs_.begin(), plugs_.end(), [](const auto& plug) {
    return plug->GetDirection() == DR_IN && plug->HasFlag(plug_flags::kPerVoice) &&
           plug->HasFlag(plug_flags::kPolyphonic);
  });
}

void ug_base::CreateBuffers() {
  // Counted from 0 again, so a repeated call does not add to the earlier counts.
  audio_inputs_ = 0;
  audio_outputs_ = 0;
  for (const auto& plug : plugs_) {
    if (plug->GetDatatype() != PT_AUDIO) continue;
    if (plug->GetDirection() == DR_IN) ++audio_inputs_;
    if (plug->GetDirection() == DR_OUT) ++audio_outputs_;
    plug->CreateBuffer();
  }
  SizeMidiOutputs();
}

void ug_base::HandleProgramChange(int, int) {}

bool ug_base::CanSleep() const { return !HasEvents(); }

// Unlike Suspend, this does not look for waiting events: they stay queued, and the module is out
// of the run list until Wake.
void ug_base::Sleep() {
  if (HasFlag(ug_flags::kNeverSleeps)) return;
  GetAudioMaster()->RemoveFromRunList(*this);
  flags_ |= ug_flags::kAsleep;
}

void ug_base::Wake() {
  if (!HasFlag(ug_flags::kAsleep)) return;
  // What came to its MIDI inputs while it slept is stale.
  for (const auto& plug : plugs_) {
    if (midi_input* reader = plug->GetMidiInput()) reader->Rejoin();
  }
  // The clock is moved on before the module can run again, since RunBlock measures event times and
  // the slice's end from it.
  CatchUpToMaster();
  flags_ &= ~ug_flags::kAsleep;
  // A module that was also suspended stays so unless events came in meanwhile; those need it
  // running.
  if (!IsSuspended()) {
    GetAudioMaster()->Activate(*this);
  } else if (HasEvents()) {
    Resume();
  }
  // A module still filling its output starts a full sub-block again; one whose counter had run out
  // has nothing to refill.
  if (samples_until_sleep_ > 0) samples_until_sleep_ = SubBlockSize();
}

// Refused while events wait, as they are handled only when the module runs.
void ug_base::Suspend() {
  if (HasEvents() || IsSuspended()) return;
  GetAudioMaster()->RemoveFromRunList(*this);
  SetSuspended(true);
}

// Installed as the routine when a module has nothing left to write. It tries again in each slice
// until no event is in the way.
void ug_base::SleepRoutine(int, int) {
  if (CanSleep()) Suspend();
}

void ug_base::ResetSleepCounter() { samples_until_sleep_ = SubBlockSize(); }

// The index into the sample blocks for the current clock. In an event handler this is the event's
// own sample, as RunBlock moves the clock there first.
int ug_base::GetSamplePosition() const {
  return static_cast<int>(GetSampleClock() - GetAudioMaster()->GetLastGridPoint());
}

void ug_base::QueueCall(sample_clock time, void (ug_base::*function)()) {
  ug_event* event = GetAudioMaster()->NewEvent(time, UET_RUN_FUNCTION);
  // The call must be filled in before the event is queued below; HandleEvent later invokes it on
  // this module.
  event->call = EventCall{this, function};
  if (time > GetSampleClock()) {
    AddCallForLaterSample(event, true);
  } else {
    AddEvent(event, true);
  }
}

void ug_base::ScheduleProgramChange(sample_clock time, int program) {
  AddEvent(GetAudioMaster()->NewEvent(time, UET_PROG_CHANGE, program), true);
}

// Empties the reader in portions of the master's batch buffer, each queued before the buffer is
// used again. The buffer must hold at least one entry, or the outer loop would not end.
void ug_base::QueueMidiInput(midi_input& reader, int channel, int tag) {
  const std::span<QueuedMidi> batch = GetAudioMaster()->GetMidiBatch();
  while (!reader.IsEmpty()) {
    std::size_t count = 0;
    while (count < batch.size() && !reader.IsEmpty()) {
      const midi_event entry = reader.Read();
      const int status = entry.message & 0xFF;
      // System messages, from 0xF0 up, carry no channel and pass any filter. For channel 2, 0x92
      // and 0xF8 pass, while 0x93 is read and dropped.
      if (status >= 0xF0 || channel == -1 || (status & 0x0F) == channel) {
        // The position in the batch breaks ties between equal times, because std::sort does not
        // keep the order of equal elements.
        batch[count] = {entry.time, static_cast<int>(count), entry.message, tag};
        ++count;
      }
    }
    QueueInTimeOrder(batch.first(count), UET_MIDI);
  }
}

// A ring may hold its entries out of time order (a host's list that is): sorted first, they are
// queued in one pass instead of a search through the queue for each.
void ug_base::QueueInTimeOrder(std::span<QueuedMidi> batch, int type) {
  const auto earlier = [](const QueuedMidi& a, const QueuedMidi& b) {
    return a.time != b.time ? a.time < b.time : a.order < b.order;
  };
  if (!std::is_sorted(batch.begin(), batch.end(), earlier)) std::sort(batch.begin(), batch.end(), earlier);
  ug_event* last = nullptr;
  for (const QueuedMidi& entry : batch) {
    // The event just queued is handed on as the starting point for the next, which works because
    // the times no longer fall after sorting.
    last = AddEventAfter(GetAudioMaster()->NewEvent(entry.time, type, entry.param1, entry.param2), true, last);
  }
}

void ug_base::SetPerVoice(bool per_voice) {
  if (per_voice) {
    flags_ |= ug_flags::kPerVoice;
  } else {
    flags_ &= ~ug_flags::kPerVoice;
  }
}

// Answers this module itself when it has no document or the document has no engine object.
ug_base* ug_base::GetOriginal() {
  ug_base* original = document_ != nullptr ? document_->GetEngineObject() : nullptr;
  return original != nullptr ? original : this;
}

// Looks from the last plug back and follows the first connection of the first connected output it
// meets; null when no output is connected.
ug_base* ug_base::GetDownstreamModule() const {
  for (auto plug = plugs_.rbegin(); plug != plugs_.rend(); ++plug) {
    if ((*plug)->IsOutput() && (*plug)->HasConnectors()) {
      return &(*plug)->GetConnectors().front()->GetDestination().GetOwner();
    }
  }
  return nullptr;
}

void ug_base::ShowMessage(std::string_view text, bool once) {
  OvAudioMaster* master = GetAudioMaster();
  if (master == nullptr) return;
  std::string message = GetTitle();
  message += " : ";
  message += text;
  master->PostMessage(message, once);
}

void ug_base::PostUiNotify(int code, int value) {
  if (OvAudioMaster* master = GetAudioMaster()) master->PostUiNotify(*this, code, value);
}

void ug_base::PublishToHost(float normalised) {
  AtomicStampedValue* cell = document_ != nullptr ? document_->GetHostValueCell() : nullptr;
  if (cell == nullptr) return;
  // Written so that NaN fails the comparison and becomes 0; -0.2 also gives 0, and 1.7 gives 1.
  const float held = normalised > 0.0f ? std::min(normalised, 1.0f) : 0.0f;
  // The stamp lets the cell refuse this value if it already holds a newer one.
  cell->StoreIfNewer({NextValueStamp(), held});
}

void ug_base::RequestGuiUpdate() {
  OvAudioMaster* master = GetAudioMaster();
  if (document_ == nullptr || master == nullptr) return;
  // Marked before it is queued, and queued only by the caller that set the mark, so the document
  // is in the list at most once. The mark falls before the refresh runs, so a request made during
  // a refresh queues another.
  if (document_->MarkRefreshQueued()) master->GetApplication().QueueRefresh(*document_);
}
