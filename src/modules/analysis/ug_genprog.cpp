/*
 * Works as a state machine whose state is the process routine. StartRecording sends a test note
 * and installs Capture, which fills a ring from the chosen input while scheduled Frame calls turn
 * the ring into band levels. After the last frame FinishRecording installs Silence, and either the
 * Clone's recording starts at once or Silence starts it when the panel has answered and the input
 * is quiet. StartRecording needs the trigger that Open looks up, so nothing is recorded without
 * one.
 */
#include "modules/analysis/ug_genprog.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/engine_container.h"
#include "engine/ov_audio_master.h"
#include "engine/voice.h"
#include "modules/analysis/ug_genprog_trigger.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_genprog);

namespace {

// 120 dB below a level of 1.0. Only a sample above it counts as sound; one exactly at it is still
// silence.
constexpr float kSilenceThreshold = 0.000001f;

// A sample that is no number would stay in every level it reaches.
float Finite(float sample) { return std::isfinite(sample) ? sample : 0.0f; }

}  // namespace

ug_genprog::ug_genprog() : spectra_(&own_spectra_) { SetFlags(GetFlags() | ug_flags::kVoiceBarrier); }

void ug_genprog::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Original", DR_IN, PT_AUDIO, "0", "", 0x200, "", &original_);
  declarations.emplace_back(nullptr, "Clone", DR_IN, PT_AUDIO, "0", "", 0x200, "", &clone_);
  // The order of the entries gives the numbers: Program is kProgramMode (0), Compare is
  // kCompareMode (1).
  declarations.emplace_back(&mode_, "Mode", DR_PARAMETER, PT_ENUM, "0", "Program,Compare", 0, "");
}

void ug_genprog::Open() {
  ug_base::Open();
  trigger_ = FindTrigger();
  if (trigger_ == nullptr) {
    ShowMessage("You need a 'GenProg Trigger unit' to trigger the two synths");
    GetAudioMaster()->RequestStop();
    SetProcessRoutine(&ug_genprog::SleepRoutine);  // nothing to record: out of the run list
    return;
  }
  ring_index_ = 0;
  frame_count_ = 0;
  SetProcessRoutine(&ug_genprog::Capture);
  analysis_.SetSampleRate(GetAudioMaster()->GetSampleRate());
  // With an overlap of 2 a frame falls every half ring, so each sample is analysed in two
  // successive frames.
  frame_interval_ = static_cast<int>(GenProgFrame::kSize / overlap_);
  first_pass_ = true;
  StartRecording(ug_genprog_trigger::kOriginal);
}

// The last trigger among the modules of the container's first voice.
ug_genprog_trigger* ug_genprog::FindTrigger() const {
  EngineContainer* parent = GetParent();
  if (parent == nullptr || parent->GetVoiceCount() == 0) return nullptr;
  const Voice& voice = parent->GetVoiceAt(0);
  ug_genprog_trigger* found = nullptr;
  for (int i = 0; i < voice.GetModuleCount(); ++i) {
    if (auto* trigger = dynamic_cast<ug_genprog_trigger*>(&voice.GetModule(i))) found = trigger;
  }
  return found;
}

void ug_genprog::HandleUiNotify(int code, int value) {
  if (code != kSettingsApplied) return ug_base::HandleUiNotify(code, value);
  // Sound made with the old settings must not shorten the wait, so the full 100 quiet samples are
  // counted again from here. Clearing waiting_ is what allows Silence to start the next recording.
  silence_countdown_ = kSilenceLength;
  waiting_ = false;
}

void ug_genprog::StartRecording(int which) {
  waiting_ = false;
  // The first frame comes only half a ring after the note. Without the clearing, its other half
  // would still hold the end of the previous recording.
  ring_.fill(0.0f);
  source_ = which == ug_genprog_trigger::kOriginal ? original_ : clone_;
  frame_count_ = 0;
  const sample_clock note = trigger_->StartNote(which, kTestNote, kTestVelocity, kTestNoteLength);
  ScheduleCall(note + frame_interval_, &ug_genprog::Frame);
  SetProcessRoutine(&ug_genprog::Capture);
}

void ug_genprog::Capture(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    ring_[static_cast<std::size_t>(ring_index_)] = Finite(source_[i]);
    // The mask wraps the index, kSize - 1 being followed by 0, which holds only while kSize is a
    // power of two.
    ring_index_ = (ring_index_ + 1) & (GenProgFrame::kSize - 1);
  }
}

void ug_genprog::Silence(int offset, int count) {
  // Below zero the input has been quiet for longer than the required stretch, so the pauses do not
  // cut into a sounding tail.
  if (silence_countdown_ < 0) WaitForPanel();
  for (int i = offset; i < offset + count; ++i) {
    --silence_countdown_;
    // One loud sample restarts the count: after it, 100 quiet samples bring the countdown from 100
    // to 0.
    if (std::fabs(Finite(source_[i])) > kSilenceThreshold) silence_countdown_ = kSilenceLength;
  }
  // Once the call is through: the note goes out at the trigger's clock, the sample the
  // instruments read next.
  if (!waiting_ && silence_countdown_ <= 0) StartRecording(ug_genprog_trigger::kClone);
}

void ug_genprog::WaitForPanel() {
  const OvAudioMaster& master = *GetAudioMaster();
  // Once in a host call at most: a long block has many slices.
  const std::uint64_t host_call = master.GetBlocksBegun().load(std::memory_order_relaxed);
  if (host_call == host_call_at_wait_) return;
  // Without idle calls no answer can come: waiting would only stall the host's audio.
  if (!master.GetApplication().IdleCallsCome()) return;
  host_call_at_wait_ = host_call;
  for (int pause = 0; pause < kPausesPerCall; ++pause) {
    if (master.IsStopRequested() || master.IsUiNoticeWaiting()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ++pauses_;
  }
}

void ug_genprog::Frame() {
  std::array<float, GenProgFrame::kBands> levels;
  // Capture leaves ring_index_ at the slot it overwrites next, so the oldest sample of the ring
  // lies there.
  analysis_.Analyse(ring_, ring_index_, levels);
  for (int band = 0; band < GenProgFrame::kBands; ++band) {
    spectra_->SetTest(frame_count_, band, levels[static_cast<std::size_t>(band)]);
  }
  if (++frame_count_ < GenProgSpectra::kFrames) {
    ScheduleCallAfter(frame_interval_, &ug_genprog::Frame);
  } else {
    FinishRecording();
  }
}

void ug_genprog::FinishRecording() {
  // Counted after the last level is written. The release order lets a reader that acquires the new
  // count see the levels of that recording.
  if (!first_pass_ && mode_ != kCompareMode) spectra_->clone_recordings.fetch_add(1, std::memory_order_release);
  RequestGuiUpdate();
  SetProcessRoutine(&ug_genprog::Silence);  // before the Clone's recording takes the capture again
  if (first_pass_) {
    // Every recording lands in the test levels, the Original's too. It is copied away here, before
    // the Clone's frames overwrite it.
    for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
      for (int band = 0; band < GenProgSpectra::kBands; ++band) {
        spectra_->SetOriginal(frame, band, spectra_->Test(frame, band));
      }
    }
    first_pass_ = false;
    StartRecording(ug_genprog_trigger::kClone);
  } else if (mode_ == kCompareMode) {
    GetAudioMaster()->RequestStop();
    RequestGuiUpdate();
  } else {
    // Silence goes on running but starts nothing until HandleUiNotify clears this.
    waiting_ = true;
  }
}
