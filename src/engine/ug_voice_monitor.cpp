#include "engine/ug_voice_monitor.h"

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
  samples_until_check_ = GetAudioMaster()->GetSubBlockSize();
  input_activity_ = GetInputs().AnyStreaming() ? kStreaming : kAllStatic;
}

void ug_voice_monitor::RunBlock(int sample_count) {
  ug_adder::RunBlock(sample_count);
  if (input_activity_ != kAllStatic) return;
  const int until_check = samples_until_check_;
  // Only the sign matters once the count has run out; holding it at -1 keeps it from wrapping.
  samples_until_check_ = until_check < sample_count ? -1 : until_check - sample_count;
  if (until_check >= sample_count || voice_ == nullptr || !ReleasedLongEnough()) return;
  ug_base* note_source = voice_->GetNoteSource();
  if (note_source == nullptr) return;
  // Repeated every slice until the note source puts the voice to sleep.
  note_source->AddEvent(GetAudioMaster()->NewEvent(GetSampleClock(), UET_SUSPEND, 0, 0, voice_), true);
}

// A held note (release time kHeld) never counts as released: kHeld + the margin would wrap.
bool ug_voice_monitor::ReleasedLongEnough() const {
  const sample_clock released = voice_->GetReleaseTime();
  return released != Voice::kHeld && released + kReleaseMargin < GetSampleClock();
}
