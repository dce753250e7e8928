#include "engine/ug_voice_monitor.h"

#include <algorithm>

#include "engine/connector.h"
#include "engine/engine_container.h"
#include "engine/ov_audio_master.h"
#include "engine/voice.h"

ug_voice_monitor::ug_voice_monitor() { SetSortOrder(0); }  // after everything that feeds it

std::unique_ptr<ug_base> ug_voice_monitor::Clone() {
  std::unique_ptr<ug_base> copy = ug_base::Clone();
  if (EngineContainer* container = GetParent(); container != nullptr && container->GetVoiceCount() > 0) {
    static_cast<ug_voice_monitor&>(*copy).voice_ = &container->GetVoiceAt(container->GetVoiceCount() - 1);
  }
  return copy;
}

void ug_voice_monitor::Open() {
  ug_adder::Open();
  SetProcessRoutine(&ug_voice_monitor::EmptyRoutine);  // it computes no output
  input_activity_ = kStreaming;
  ScheduleCall(GetSampleClock() + kFirstCheckDelay, &ug_voice_monitor::Check);
}

void ug_voice_monitor::HandleEvent(ug_event& event) {
  if (event.type != UET_STAT_CHANGE) {
    ug_adder::HandleEvent(event);
    return;
  }
  const connector& from = *static_cast<const connector*>(event.ptr);
  GetInputs().SetState(from, from.GetSource().GetState());
  Check();
}

void ug_voice_monitor::Check() {
  quiet_since_ = GetSampleClock();
  input_activity_ = GetInputs().AnyStreaming() ? kStreaming : kAllStatic;
}

// The voice is reported only at a point of the master's sleep grid, where a slice ends whatever
// the host's blocks and the sub-block size, and the note source puts the voice to sleep before
// any of its modules run past that frame, so a sleeping voice holds the same state at every
// block size. Every monitored output has been static for a grid step, and for a full sub-block
// where that is longer, so that its blocks hold the value it keeps.
void ug_voice_monitor::RunBlock(int sample_count) {
  ug_adder::RunBlock(sample_count);
  if (input_activity_ != kAllStatic || voice_ == nullptr) return;
  OvAudioMaster& master = *GetAudioMaster();
  constexpr sample_clock kGrid = OvAudioMaster::kVoiceSleepGrid;
  const sample_clock quiet = std::max(kGrid, static_cast<sample_clock>(master.GetSubBlockSize()));
  const sample_clock now = GetSampleClock();
  if (now % kGrid != 0 || now < quiet_since_ + quiet || !ReleasedLongEnough()) return;
  ug_base* note_source = voice_->GetNoteSource();
  if (note_source == nullptr) return;
  // Repeated at every grid point until the note source puts the voice to sleep. It is handled ahead
  // of the next slice's notes of that frame, which the host's block may have queued already.
  note_source->AddCallForLaterSample(master.NewEvent(now, UET_SUSPEND, 0, 0, voice_), true);
}

// A held note (release time kHeld) never counts as released: kHeld + the margin would wrap.
bool ug_voice_monitor::ReleasedLongEnough() const {
  const sample_clock released = voice_->GetReleaseTime();
  return released != Voice::kHeld && released + kReleaseMargin < GetSampleClock();
}
