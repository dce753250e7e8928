/*
 * Keeps a container's voices in index order and picks one for a note. Modules gather in the voice
 * list first, AssignVoices moves those of drums to voices of their own, and CreateVoices sorts and
 * then clones. While playing, NoteOn takes a requested voice or lets ChooseVoice weigh the note,
 * held state, release time and start time that the voices themselves store; NoteOff and the pedal
 * calls find their voice through the same state. The searches run from the last voice to the
 * first, so on equal terms the higher index wins.
 */
#include "engine/voice_list.h"

#include <algorithm>
#include <stdexcept>

#include "engine/ug_base.h"
#include "engine/ug_container.h"
#include "engine/voice_driving_source.h"

namespace {

constexpr int kAllNotes = 0x8000;
constexpr int kCutVelocity = 64;

// A cross-cast: VoiceDrivingSource stands beside ug_base rather than under it, so the object's
// run-time type decides. A null note source gives null here and counts as having no pool.
bool HasVoicePool(const Voice& voice) {
  const auto* driver = dynamic_cast<const VoiceDrivingSource*>(voice.GetNoteSource());
  return driver != nullptr && driver->HasVoicePool();
}

}  // namespace

VoiceList::VoiceList(ug_container& container) : container_(container) { AppendVoice(); }

VoiceList::~VoiceList() { DeleteVoices(); }

void VoiceList::DeleteVoices() {
  while (!voices_.empty()) voices_.pop_back();
}

Voice& VoiceList::AppendVoice() {
  // The count is read before the voice joins the list, so a voice's index equals its position: the
  // first gets 0.
  voices_.push_back(std::make_unique<Voice>(GetVoiceCount()));
  return *voices_.back();
}

Voice& VoiceList::GetVoiceAt(int index) const {
  if (index < 0 || index >= GetVoiceCount()) throw std::invalid_argument("voice index out of range");
  return *voices_[static_cast<std::size_t>(index)];
}

int VoiceList::GetPolyphonyLimit() const {
  return std::clamp<int>(polyphony_limit_, kMinPolyphony, kMaxPolyphony);
}

ug_base& VoiceList::AddModule(std::unique_ptr<ug_base> module) {
  return voices_.back()->AddModule(std::move(module));
}

void VoiceList::AssignVoices() {
  Voice& first = *voices_.front();
  first.AnalysePolyphony(container_);
  if (first.GetNoteSource() == nullptr || HasVoicePool(first)) return;
  // A drum trigger: each drum's modules move to a voice of their own.
  for (int i = 0; i < first.GetModuleCount();) {
    // After a move i stays put, since the module has left voice 0 and the next one takes its slot.
    // Only a module that stays advances i.
    ug_base& module = first.GetModule(i);
    const int drum = module.GetVoiceNumber();
    if (drum <= 0) {
      ++i;
      continue;
    }
    // Fills the list up to the drum's number: with voice 0 alone, drum 3 adds voices 1, 2 and 3,
    // each with its own index as its note.
    while (GetVoiceCount() <= drum) {
      Voice& added = AppendVoice();
      added.SetNoteSource(first.GetNoteSource());
      added.SetNote(added.GetIndex());
    }
    GetVoiceAt(drum).AddModule(first.TakeModule(module));
  }
  for (int v = GetVoiceCount() - 1; v >= 1; --v) GetVoiceAt(v).InsertVoiceMonitor(container_);
}

// Sorting and the child containers' own voices come before cloning, so BuildFrom works from a
// finished voice 0. With one voice and a limit of 8, seven clones follow.
void VoiceList::CreateVoices() {
  for (int v = GetVoiceCount() - 1; v >= 0; --v) {
    Voice& voice = GetVoiceAt(v);
    voice.SortByOrder();
    for (int i = 0; i < voice.GetModuleCount(); ++i) {
      if (auto* inner = dynamic_cast<ug_container*>(&voice.GetModule(i))) inner->CreateVoices();
    }
  }
  Voice& first = *voices_.front();
  if (!HasVoicePool(first)) return;
  for (int v = GetVoiceCount(); v < GetPolyphonyLimit(); ++v) AppendVoice().BuildFrom(first);
}

int VoiceList::AddVoice() {
  Voice& added = AppendVoice();
  added.BuildFrom(*voices_.front());
  added.Open(*container_.GetAudioMaster());
  return added.GetIndex();
}

void VoiceList::Open(OvAudioMaster& master) {
  for (const auto& voice : voices_) voice->Open(master);
}

void VoiceList::Close() {
  for (const auto& voice : voices_) voice->Close();
}

int VoiceList::NoteOn(sample_clock time, int channel, int note, int velocity, int voice, std::uint64_t detail) {
  Voice* chosen = nullptr;
  if (voice >= 0) {
    chosen = voice < GetVoiceCount() ? voices_[static_cast<std::size_t>(voice)].get() : voices_.front().get();
  } else {
    chosen = &ChooseVoice(time, channel, note);
  }
  chosen->Start(time, channel, note, velocity, detail);
  return chosen->GetIndex();
}

Voice& VoiceList::ChooseVoice(sample_clock time, int channel, int note) {
  if (voices_.front()->GetNote() == Voice::kNoNote) return *voices_.front();
  // From the last voice, replacing only on a strictly smaller time: ties go to the higher index.
  // Sleeping voices come before sounding ones, each group in the order they were released: when
  // a voice falls asleep depends on where blocks end, the order of releases does not.
  Voice* asleep_first = nullptr;
  Voice* released_first = nullptr;
  Voice* started_first = nullptr;
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) {
    Voice& candidate = **it;
    // A released note struck again is cut first.
    if (candidate.GetChannel() == channel && candidate.GetNote() == note && !candidate.IsHeld() &&
        !candidate.IsCut()) {
      candidate.Cut(time, channel, note, kCutVelocity);
    }
    // A voice that has not played yet is as silent as a sleeping one.
    const bool silent = candidate.IsAsleep() || candidate.GetNote() == Voice::kNoNote;
    // A reference to one of the two pointers, so one test serves both groups. Sounding voices 1, 2
    // and 3 released at 100, 50 and 50 leave voice 3 as the earliest.
    Voice*& earliest = silent ? asleep_first : released_first;
    if (!candidate.IsHeld() && (earliest == nullptr || candidate.GetReleaseTime() < earliest->GetReleaseTime())) {
      earliest = &candidate;
    }
    if (started_first == nullptr || candidate.GetStartTime() < started_first->GetStartTime()) {
      started_first = &candidate;
    }
  }
  // Adding waits until after the scan, so that a released note struck again is cut even when a new
  // voice plays it. If all voices are held, both release pointers are null and the voice with the
  // earliest start is taken.
  if (GetVoiceCount() < GetPolyphonyLimit()) return GetVoiceAt(AddVoice());
  if (asleep_first != nullptr) return *asleep_first;
  if (released_first != nullptr) return *released_first;
  return *started_first;
}

int VoiceList::NoteOff(sample_clock time, int channel, int note, int) {
  if ((note & kAllNotes) != 0) {
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) (*it)->Release(time, channel, note);
    return 0;
  }
  Voice* held = FindHeldVoice(channel, note);
  if (held == nullptr) return -1;
  held->Release(time, channel, note);
  return held->GetIndex();
}

int VoiceList::SustainNote(int channel, int note) {
  Voice* held = FindHeldVoice(channel, note);
  if (held == nullptr) return -1;
  // From here FindHeldVoice passes this voice over, so a second note-off for the same note answers
  // -1 unless another voice holds it.
  held->SetPedalHeld(true);
  return held->GetIndex();
}

void VoiceList::ReleaseSustained(sample_clock time, int channel) {
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) {
    Voice& voice = **it;
    if (voice.IsPedalHeld() && voice.GetChannel() == channel) voice.Release(time, channel, voice.GetNote());
  }
}

// Clears one voice per call, the matching one with the highest index. ChooseVoice then counts it
// as silent even if it has not fallen asleep.
int VoiceList::ForgetNote(const ug_base& note_source) {
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) {
    if ((*it)->GetNoteSource() != &note_source) continue;
    (*it)->SetNote(Voice::kNoNote);
    return (*it)->GetIndex();
  }
  return -1;
}

void VoiceList::SendProgramChange(const EngineContainer& container, int program) {
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) (*it)->SendProgramChange(container, program);
}

Voice* VoiceList::FindHeldVoice(int channel, int note) const {
  for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) {
    Voice& voice = **it;
    if (voice.GetChannel() == channel && voice.GetNote() == note && voice.IsHeld() && !voice.IsPedalHeld()) {
      return &voice;
    }
  }
  return nullptr;
}
