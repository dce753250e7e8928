// A voice's module list and its note events, sleep and wake.
#include "engine/voice.h"

#include <algorithm>

#include "engine/engine_container.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "engine/voice_driving_source.h"

namespace {

constexpr int kPerVoiceNotNoteSource = ug_flags::kPerVoice | ug_flags::kNoteSource;

// Both flags are masked but only kPerVoice may remain, so a per-voice module that is also a note
// source is skipped by Sleep and Wake alike.
bool SleepsWithVoice(const ug_base& module) {
  return (module.GetFlags() & kPerVoiceNotNoteSource) == ug_flags::kPerVoice;
}

}  // namespace

// Null arises when CloneModules got no clone for a per-voice module, so callers must check the
// answer.
ug_base* CUGLookupList::FindClone(ug_base& module) const {
  if (!module.HasFlag(ug_flags::kPerVoice)) return &module;
  const auto found = clones_.find(&module);
  return found != clones_.end() ? found->second : nullptr;
}

// Popping from the back destroys the modules last to first, an order the vector's own destructor
// does not promise.
Voice::~Voice() {
  while (!modules_.empty()) modules_.pop_back();
}

// The reference is taken before the move, which leaves the pointer empty. A second driving source
// still joins the list, but note events keep going to the first.
ug_base& Voice::AddModule(std::unique_ptr<ug_base> module) {
  ug_base& added = *module;
  modules_.push_back(std::move(module));
  if (dynamic_cast<VoiceDrivingSource*>(&added) == nullptr) return added;
  if (note_source_ == nullptr) {
    note_source_ = &added;
    return added;
  }
  added.ShowMessage(
      "You have several 'MidiToCv', 'Soundfont Player', or 'Drum Trigger' modules together. Put "
      "each in it's own container.",
      true);
  if (OvAudioMaster* master = added.GetAudioMaster()) master->RequestStop();
  return added;
}

// Ownership passes to the caller, or null comes back when the voice does not hold the module.
// Dropping a matching note_source_ keeps later note events from reaching a module that has left.
std::unique_ptr<ug_base> Voice::TakeModule(const ug_base& module) {
  const auto found = std::find_if(modules_.begin(), modules_.end(),
                                  [&module](const auto& held) { return held.get() == &module; });
  if (found == modules_.end()) return nullptr;
  std::unique_ptr<ug_base> taken = std::move(*found);
  modules_.erase(found);
  if (note_source_ == &module) note_source_ = nullptr;
  return taken;
}

void Voice::SortByOrder() {
  // Each module of the old order goes before the first one whose order is at least its own:
  // with the list reversed first, a stable sort leaves the later of two equal orders first.
  std::reverse(modules_.begin(), modules_.end());
  // Orders A2, B1, C1 are reversed to C1, B1, A2, and the stable sort keeps C before B.
  std::stable_sort(modules_.begin(), modules_.end(), [](const auto& a, const auto& b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
}

ug_base* Voice::FindIOModule() const {
  for (const auto& module : modules_) {
    if (module->HasFlag(ug_flags::kIoModule)) return module.get();
  }
  return nullptr;
}

void Voice::Start(sample_clock time, int channel, int note, int velocity, std::uint64_t detail) {
  note_ = static_cast<short>(note);
  channel_ = static_cast<short>(channel);
  // While this value stands, IsHeld is true and Sleep refuses; Release or Cut ends that by storing
  // a real time.
  release_time_ = kHeld;
  start_time_ = 0;
  cut_ = false;
  pedal_held_ = false;
  // Waking comes before the note-on is queued, and happens even in a voice without a note source,
  // whose start time then stays 0.
  if (asleep_) Wake(time);
  if (note_source_ == nullptr) return;
  start_time_ = time;
  SendToNoteSource(time, UET_NOTE_ON, channel, note, velocity, detail);
}

void Voice::Release(sample_clock time, int channel, int note) {
  pedal_held_ = false;
  release_time_ = time;
  SendToNoteSource(time, UET_NOTE_OFF, channel, note, 0);  // the velocity is not passed on
}

// Unlike Release, this passes the velocity on and sets cut_, which lasts until the next Start.
void Voice::Cut(sample_clock time, int channel, int note, int velocity) {
  pedal_held_ = false;
  cut_ = true;
  release_time_ = time;
  SendToNoteSource(time, UET_NOTE_CUT, channel, note, velocity);
}

// Without a note source or its audio master the event is dropped, though the caller has already
// updated the voice's note state.
void Voice::SendToNoteSource(sample_clock time, int type, int channel, int note, int velocity, std::uint64_t detail) {
  if (note_source_ == nullptr || note_source_->GetAudioMaster() == nullptr) return;
  ug_event* event = note_source_->GetAudioMaster()->NewEvent(time, type, channel, note);
  event->param3 = velocity;
  event->stamp = detail;
  note_source_->AddEvent(event, true);
}

void Voice::Sleep() {
  if (IsHeld() || asleep_) return;
  for (const auto& module : modules_) {
    if (SleepsWithVoice(*module)) module->Sleep();
  }
  asleep_ = true;  // the release time stays: sleeping voices are taken in the order they were released
}

void Voice::Wake(sample_clock time) {
  for (const auto& module : modules_) {
    if (SleepsWithVoice(*module)) module->Wake(time);
  }
  asleep_ = false;
}

// Modules open in list order, so any SortByOrder must come first. Each gets its master and voice
// number before it opens.
void Voice::Open(OvAudioMaster& master) {
  master_ = &master;
  for (const auto& module : modules_) {
    module->SetAudioMaster(&master);
    module->SetVoiceNumber(index_);
    module->OpenInEngine();
  }
  asleep_ = false;
  open_ = true;
}

// The open_ test makes a repeated Close, or one before Open, do nothing.
void Voice::Close() {
  if (!open_) return;
  for (const auto& module : modules_) module->Close();
  open_ = false;
}

void Voice::SendProgramChange(const EngineContainer& container, int program) {
  if (!open_ || master_ == nullptr) return;
  const sample_clock time = master_->GetSliceEnd();
  for (const auto& module : modules_) {
    if (module->GetProgramChangeTarget() == &container) module->ScheduleProgramChange(time, program);
  }
}
